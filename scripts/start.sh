#!/usr/bin/env bash
# Builds (installing what is missing) and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
exec build/bin/oeecalc "$@"

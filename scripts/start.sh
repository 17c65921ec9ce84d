#!/usr/bin/env bash
# Builds (installing what is missing) and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
# the build speaks on standard error, so that a command's output stays clean
scripts/setup.sh build >&2
exec build/bin/oeecalc "$@"

#!/usr/bin/env bash
# Builds the calculator alone (installing only what that needs) and starts it.
# A later start whose sources have not changed starts it at once: the build
# folder is not configured again, and ninja finds nothing to do.
set -euo pipefail
cd "$(dirname "$0")/.."
# the build speaks on standard error, so that a command's output stays clean
if [ -f build/build.ninja ] && command -v ninja >/dev/null; then
  ninja -C build --quiet oeecalc >&2
else
  scripts/setup.sh --program build >&2
fi
exec build/bin/oeecalc "$@"

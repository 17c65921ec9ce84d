#!/usr/bin/env bash
# Builds the Debian package of the program from a build folder (default
# "build", brought up to date by scripts/setup.sh; its optimised build, with
# the program stripped): BUILD/package/oeecalc_VERSION_ARCH.deb.
# Usage: scripts/package.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"

scripts/setup.sh "$BUILD_DIR"
rm -rf "$BUILD_DIR/package"
if ! log=$(cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$BUILD_DIR/package" 2>&1); then
  echo "$log" >&2
  exit 1
fi
ls "$BUILD_DIR"/package/oeecalc_*.deb

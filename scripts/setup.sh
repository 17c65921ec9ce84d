#!/usr/bin/env bash
# Installs what is missing (Debian packages), configures and builds.
# Usage: scripts/setup.sh [--program] [build-dir] [extra cmake arguments...]
#   --program  only what building and running the program needs is installed, a
#              new build folder is configured without tests and benchmarks, and
#              only the program (with what it loads) is built.
#   otherwise  everything the tests, the package check and the sanitizer build
#              need is installed too, and every target is built.
set -euo pipefail
cd "$(dirname "$0")/.."

program_only=false
if [ "${1:-}" = "--program" ]; then
  program_only=true
  shift
fi
BUILD_DIR="${1:-build}"
shift || true

# Building and running the program.
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev nlohmann-json3-dev libhowardhinnant-date-dev
  libzip-dev libexpat1-dev libfreexl-dev libgsf-1-dev libxlsxwriter-dev
  fonts-liberation fontconfig librsvg2-bin
)
# The tests, the benchmarks, the style check, the package check and the
# sanitizer build with its fuzz targets.
$program_only || PACKAGES+=(
  qt6-base-private-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  locales clang-format clang libclang-rt-dev
  gettext poppler-utils dpkg-dev lintian desktop-file-utils appstream man-db xvfb xauth zsh fish
  zip python3-openpyxl
)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

if $program_only; then
  # A folder configured before (by the tests, say) keeps its settings.
  [ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOEE_BUILD_TESTS=OFF -DOEE_BUILD_BENCH=OFF "$@" >/dev/null
  cmake --build "$BUILD_DIR" --target oeecalc
  exit 0
fi

# The start-up tests run under a locale whose decimal separator is a comma:
# pl_PL.UTF-8. It is enabled in /etc/locale.gen, so that a later locale-gen
# (an upgrade of the locales package runs one) keeps it, and generated.
has_polish_locale() { locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; }
if ! has_polish_locale; then
  if [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null; then
    grep -q '^pl_PL\.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen
  else
    $SUDO localedef -i pl_PL -f UTF-8 pl_PL.UTF-8
  fi
  if ! has_polish_locale; then
    echo "error: the locale pl_PL.UTF-8 could not be generated (package locales, localedef); the tests need it" >&2
    exit 1
  fi
fi

# Tests and benchmarks on, also in a folder that the program's start
# configured without them; the arguments given may still turn them off.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOEE_BUILD_TESTS=ON -DOEE_BUILD_BENCH=ON \
  "$@" >/dev/null
cmake --build "$BUILD_DIR"

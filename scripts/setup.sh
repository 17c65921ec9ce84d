#!/usr/bin/env bash
# Installs what is missing (Debian packages), configures and builds.
# Usage: scripts/setup.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-private-dev qt6-svg-dev qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev nlohmann-json3-dev
  fonts-liberation fontconfig locales clang-format
  clang libclang-rt-dev
  gettext librsvg2-bin poppler-utils dpkg-dev lintian desktop-file-utils appstream man-db xvfb xauth
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# The start-up tests run under a locale whose decimal separator is a comma:
# pl_PL.UTF-8. It is enabled in /etc/locale.gen, so that a later locale-gen
# (an upgrade of the locales package runs one) keeps it, and generated.
has_polish_locale() { locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; }
if ! has_polish_locale; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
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

BUILD_DIR="${1:-build}"
shift || true
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$BUILD_DIR"

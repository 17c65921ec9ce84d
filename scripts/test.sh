#!/usr/bin/env bash
# Builds (installing what is missing), checks formatting and includes, and
# runs every test: once in a normal build, whose Debian package is then built,
# installed, tried and removed (scripts/check-package.sh), then once more built with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer, where every fuzz
# target also runs its seed corpus and fuzzes for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

# warnings are errors here: the code has none
scripts/setup.sh build -DOEE_WERROR=ON
scripts/check-style.sh
ctest --test-dir build --output-on-failure -j2

# The Debian package of the build just tested: built, checked with lintian,
# installed, run as a plain user, and removed again.
deb=$(scripts/package.sh build | tail -n 1)
scripts/check-package.sh "$deb" build

# Leak checks stay on; Qt's and fontconfig's process-lifetime caches are not ours.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# -O1 and line tables only: the sanitizers' usual settings, and the fastest
# to build.
scripts/setup.sh build-san -DCMAKE_CXX_COMPILER=clang++ -DOEE_FUZZ=ON -DOEE_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
ctest --test-dir build-san --output-on-failure -j2

#!/usr/bin/env bash
# Sets up a Debian machine, builds Tavi with its tests and runs all of them:
# the core suites, the end-to-end suites of the real program, a short run of
# every fuzz target on its corpus and the core suites under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/setup-debian.sh"
BUILD="${TAVI_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/build.sh"

export QT_QPA_PLATFORM=offscreen
if [[ $(id -u) -eq 0 ]]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox"
fi

# Fuzz targets: built with clang in their own tree, each run briefly on its corpus.
FUZZ_BUILD="${TAVI_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
CXX=clang++ CC=clang cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVI_BUILD_QT=OFF -DTAVI_BUILD_TESTS=OFF -DTAVI_BUILD_BENCH=OFF -DTAVI_BUILD_FUZZ=ON >/dev/null
cmake --build "$FUZZ_BUILD" -j "${TAVI_JOBS:-2}"
ctest --test-dir "$FUZZ_BUILD" --output-on-failure -L fuzz

# The core suites again under AddressSanitizer and UndefinedBehaviorSanitizer:
# their own tree, built with clang, without the program and the benchmarks.
# Any report fails its test.
ASAN_BUILD="${TAVI_ASAN_BUILD_DIR:-$ROOT/build-asan}"
# -O1 with line tables only: quick to build, reports still name the lines.
CXX=clang++ CC=clang cmake -S "$ROOT" -B "$ASAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DTAVI_BUILD_QT=OFF -DTAVI_BUILD_TESTS=ON -DTAVI_BUILD_BENCH=OFF -DTAVI_BUILD_FUZZ=OFF \
  "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build "$ASAN_BUILD" -j "${TAVI_JOBS:-2}"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$ASAN_BUILD" --output-on-failure -j 2 -L unit --timeout 600

# The core and end-to-end suites (their summary closes the run).
ctest --test-dir "$BUILD" --output-on-failure -j 2 --timeout 300

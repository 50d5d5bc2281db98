#!/usr/bin/env bash
# Configures and builds Tavi into build/ (or $TAVI_BUILD_DIR).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TAVI_BUILD_DIR:-$ROOT/build}"
JOBS="${TAVI_JOBS:-2}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$BUILD" -j "$JOBS"

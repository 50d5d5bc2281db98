#!/usr/bin/env bash
# Start-up time and memory of Tavi beside the engine-only floor program, with
# the shared browser benchmark: bench/browser_bench.sh [--runs N] [--tabs 1,20]
# Needs a built Tavi (scripts/build.sh) and the shared bench folder beside the
# repository (../shared/bench).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BENCH="${TAVI_SHARED_BENCH:-$ROOT/../shared/bench}"
FLOOR_BUILD=/tmp/tavi-bench/floor-build
if [[ ! -x "$FLOOR_BUILD/floor-browser" ]]; then
  cmake -S "$BENCH/browser/floor" -B "$FLOOR_BUILD" -G Ninja >/dev/null
  cmake --build "$FLOOR_BUILD" -j 2 >/dev/null
fi
export FLOOR_BIN="$FLOOR_BUILD/floor-browser"
export TAVI_EXE="${TAVI_EXE:-$ROOT/build/src/qt/tavi}"
if [[ $(id -u) -eq 0 ]]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox"
fi
exec xvfb-run -a -s "-screen 0 1280x800x24" python3 "$BENCH/browser/measure_browser.py" \
  --browsers floor,tavi --cmd tavi="$ROOT/bench/tavi-fresh-profile.sh {profile} {urls}" "$@"

#!/usr/bin/env bash
# How long switching skins takes in the running program, the bars and the tab
# bar made again and painted (target: under 100 ms), on a virtual X display:
# bench/skin_bench.sh [benchmark flags]
# Needs the benchmark and the shipped data built:
#   ninja -C build bench_chrome_dialogs_bench tavi_data
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${TAVI_BENCH_BIN:-$ROOT/build/bench/bench_chrome_dialogs_bench}"
if [[ $(id -u) -eq 0 ]]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox"
fi
exec xvfb-run -a -s "-screen 0 1280x800x24" "$BIN" --benchmark_filter=SkinSwitch "$@"

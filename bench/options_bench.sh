#!/usr/bin/env bash
# How long the options dialog takes to open with every page built (target:
# under 150 ms), on a virtual X display: bench/options_bench.sh [benchmark flags]
# Needs the benchmark built: ninja -C build bench_chrome_dialogs_bench
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${TAVI_BENCH_BIN:-$ROOT/build/bench/bench_chrome_dialogs_bench}"
exec xvfb-run -a -s "-screen 0 1280x800x24" "$BIN" --benchmark_filter=OptionsDialogOpen "$@"

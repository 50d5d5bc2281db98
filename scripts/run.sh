#!/usr/bin/env bash
# Sets up a Debian machine, builds Tavi and starts it: scripts/run.sh [ADDRESS]
# Without a display it runs under xvfb-run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/setup-debian.sh"
"$ROOT/scripts/build.sh" -DTAVI_BUILD_TESTS=OFF -DTAVI_BUILD_BENCH=OFF
BUILD="${TAVI_BUILD_DIR:-$ROOT/build}"
if [[ $(id -u) -eq 0 ]]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu --no-sandbox}"
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/src/qt/tavi" "$@"
fi
exec "$BUILD/src/qt/tavi" "$@"

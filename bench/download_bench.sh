#!/bin/sh
# Download throughput of the real program beside curl on the same file.
#
#   bench/download_bench.sh BUILD_DIR [SIZE_MB]
#
# Serves a file of SIZE_MB (default 1024) from a local HTTP server on
# 127.0.0.1, downloads it once with curl and once with Tavi (off screen, a
# program folder of its own, "don't ask" into a scratch folder), and prints
# MB/s for both. Tavi's time runs from its start to the final file's
# appearance (the partial file is renamed when the download has ended), so it
# includes the program's start-up; the transfer figure runs from the first
# bytes in the save folder (the partial file) to the final file.
set -eu

BUILD=${1:?usage: download_bench.sh BUILD_DIR [SIZE_MB]}
SIZE_MB=${2:-1024}
TAVI="$BUILD/src/qt/tavi"
[ -x "$TAVI" ] || { echo "no program at $TAVI" >&2; exit 1; }
command -v curl >/dev/null || { echo "curl is needed" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 1; }

WORK=$(mktemp -d)
SERVER_PID=
TAVI_PID=
cleanup() {
  [ -n "$TAVI_PID" ] && kill "$TAVI_PID" 2>/dev/null || true
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

mkdir -p "$WORK/www" "$WORK/curl" "$WORK/home/Config" "$WORK/saved"
head -c "$((SIZE_MB * 1024 * 1024))" /dev/urandom > "$WORK/www/big.bin"
BYTES=$(stat -c %s "$WORK/www/big.bin")

PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
(cd "$WORK/www" && exec python3 -m http.server "$PORT" --bind 127.0.0.1 >/dev/null 2>&1) &
SERVER_PID=$!
URL="http://127.0.0.1:$PORT/big.bin"
for _ in $(seq 50); do curl -sf -o /dev/null -r 0-0 "$URL" && break; sleep 0.1; done

now() { date +%s.%N; }
rate() { python3 -c "import sys; b,t=float(sys.argv[1]),float(sys.argv[2]); print(f'{b/t/1048576:.1f} MB/s ({t:.2f} s)')" "$@"; }

T0=$(now)
curl -sf -o "$WORK/curl/big.bin" "$URL"
T1=$(now)
echo "curl: $(rate "$BYTES" "$(python3 -c "print($T1-$T0)")")"

printf '[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\nConfirmExit=0\r\n[Download]\r\nDontAsk=1\r\nSaveFolder=%s\r\n' \
  "$WORK/saved" > "$WORK/home/Config/vorn.ini"
T0=$(now)
QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}" \
  "$TAVI" --home "$WORK/home" "$URL" >/dev/null 2>&1 &
TAVI_PID=$!
TF=
while [ ! -f "$WORK/saved/big.bin" ]; do
  kill -0 "$TAVI_PID" 2>/dev/null || { echo "tavi ended before the download did" >&2; exit 1; }
  if [ -z "$TF" ] && [ -n "$(find "$WORK/saved" -type f -size +0 2>/dev/null | head -n 1)" ]; then TF=$(now); fi
  sleep 0.02
done
T1=$(now)
[ "$(stat -c %s "$WORK/saved/big.bin")" = "$BYTES" ] || { echo "tavi saved a file of the wrong size" >&2; exit 1; }
cmp -s "$WORK/saved/big.bin" "$WORK/www/big.bin" || { echo "tavi saved different bytes" >&2; exit 1; }
echo "tavi: $(rate "$BYTES" "$(python3 -c "print($T1-$T0)")")"
if [ -n "$TF" ]; then echo "tavi transfer: $(rate "$BYTES" "$(python3 -c "print($T1-$TF)")")"; fi

#!/bin/sh
# Download throughput of the real program beside curl on the same file.
#
#   bench/download_bench.sh BUILD_DIR [SIZE_MB] [ROUNDS]
#
# Serves a file of SIZE_MB (default 1024) from a local HTTP server on
# 127.0.0.1 and downloads it ROUNDS times (default 3) with curl and with Tavi
# in turn (Tavi off screen, a program folder of its own, "don't ask" into a
# scratch folder), printing MB/s for each run and the median of each tool.
# Dirty pages are flushed (sync) before every run, so no run pays for the
# write-back of the one before it; the disk's own write speed for the same
# size (dd, flushed to disk) is printed first for reference.
# Tavi's "start" figure runs from its start to the final file's appearance (the
# partial file is renamed when the download has ended), so it includes the
# program's start-up; its transfer figure runs from the first bytes in the save
# folder (the partial file) to the final file.
set -eu

BUILD=${1:?usage: download_bench.sh BUILD_DIR [SIZE_MB]}
SIZE_MB=${2:-1024}
ROUNDS=${3:-3}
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

sync
T0=$(now)
dd if=/dev/zero of="$WORK/curl/dd.bin" bs=1M count="$SIZE_MB" conv=fdatasync 2>/dev/null
T1=$(now)
rm -f "$WORK/curl/dd.bin"
echo "disk (dd, flushed): $(rate "$BYTES" "$(python3 -c "print($T1-$T0)")")"

CURL_RATES=
TAVI_RATES=
TRANSFER_RATES=
mbs() { python3 -c "import sys; print(f'{float(sys.argv[1])/float(sys.argv[2])/1048576:.1f}')" "$@"; }
round=1
while [ "$round" -le "$ROUNDS" ]; do
  rm -f "$WORK/curl/big.bin"
  sync
  T0=$(now)
  curl -sf -o "$WORK/curl/big.bin" "$URL"
  T1=$(now)
  D=$(python3 -c "print($T1-$T0)")
  echo "round $round curl: $(rate "$BYTES" "$D")"
  CURL_RATES="$CURL_RATES $(mbs "$BYTES" "$D")"

  # A fresh program folder each round: nothing of the last run (its session,
  # its download list) is carried into this one.
  rm -rf "$WORK/saved" "$WORK/home" && mkdir -p "$WORK/saved" "$WORK/home/Config"
  printf '[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\nConfirmExit=0\r\n[Download]\r\nDontAsk=1\r\nSaveFolder=%s\r\n' \
    "$WORK/saved" > "$WORK/home/Config/vorn.ini"
  sync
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
  kill "$TAVI_PID" 2>/dev/null || true
  wait "$TAVI_PID" 2>/dev/null || true
  TAVI_PID=
  [ "$(stat -c %s "$WORK/saved/big.bin")" = "$BYTES" ] || { echo "tavi saved a file of the wrong size" >&2; exit 1; }
  cmp -s "$WORK/saved/big.bin" "$WORK/www/big.bin" || { echo "tavi saved different bytes" >&2; exit 1; }
  D=$(python3 -c "print($T1-$T0)")
  echo "round $round tavi: $(rate "$BYTES" "$D") from start"
  TAVI_RATES="$TAVI_RATES $(mbs "$BYTES" "$D")"
  if [ -n "$TF" ]; then
    D=$(python3 -c "print($T1-$TF)")
    echo "round $round tavi transfer: $(rate "$BYTES" "$D")"
    TRANSFER_RATES="$TRANSFER_RATES $(mbs "$BYTES" "$D")"
  fi
  round=$((round + 1))
done

median() { python3 -c "import sys, statistics; v=[float(x) for x in sys.argv[1:]]; print(f'{statistics.median(v):.1f} MB/s' if v else 'n/a')" "$@"; }
# shellcheck disable=SC2086
echo "median curl: $(median $CURL_RATES)"
# shellcheck disable=SC2086
echo "median tavi from start: $(median $TAVI_RATES)"
# shellcheck disable=SC2086
echo "median tavi transfer: $(median $TRANSFER_RATES)"

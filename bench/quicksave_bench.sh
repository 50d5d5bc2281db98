#!/usr/bin/env bash
# Quick Save against wget on the same page, in the same run:
#
#   bench/quicksave_bench.sh [--runs N] [--build DIR]
#
# Serves a page with 200 images and 20 style sheets from a local server
# (python3's http.server on 127.0.0.1), saves it N times with
# `wget --page-requisites --convert-links` and N times with Quick Save in the
# real program (offscreen, bench_quicksave_driver), and prints the median of
# each and their ratio. Quick Save is timed from the command to the rewritten
# page on disk, with the page already shown; wget from its start to its end.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
RUNS=5
while [[ $# -gt 0 ]]; do
  case "$1" in
    --runs) RUNS="$2"; shift 2 ;;
    --build) BUILD="$2"; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done
DRIVER="$BUILD/bench/bench_quicksave_driver"
[[ -x "$DRIVER" ]] || { echo "build it first: ninja -C $BUILD bench_quicksave_driver" >&2; exit 1; }
if ! command -v wget >/dev/null; then
  apt-get install -y wget >/dev/null
fi

WORK="$(mktemp -d /tmp/tavi-quicksave-bench.XXXXXX)"
SERVER_PID=""
cleanup() {
  [[ -n "$SERVER_PID" ]] && kill "$SERVER_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# The site: 200 GIF pictures of 4 to 40 KB and 20 style sheets of about 6 KB.
python3 - "$WORK/site" <<'EOF'
import os, random, sys
site = sys.argv[1]
random.seed(16)
os.makedirs(f"{site}/img", exist_ok=True)
os.makedirs(f"{site}/css", exist_ok=True)
gif = bytes.fromhex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b")
for i in range(200):
    with open(f"{site}/img/p{i:03}.gif", "wb") as f:
        f.write(gif + os.urandom(random.randint(4000, 40000)))
for i in range(20):
    with open(f"{site}/css/s{i:02}.css", "w") as f:
        f.write("".join(f".c{i}-{j} {{ margin: {j}px; color: #{j:06x}; }}\n" for j in range(150)))
with open(f"{site}/index.html", "w") as f:
    f.write("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Gallery</title>\n")
    f.writelines(f"<link rel=\"stylesheet\" href=\"css/s{i:02}.css\">\n" for i in range(20))
    f.write("</head><body>\n")
    f.writelines(f"<p>Picture {i}</p><img src=\"img/p{i:03}.gif\" width=\"16\" height=\"16\">\n" for i in range(200))
    f.write("</body></html>\n")
EOF

PORT="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')"
python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$WORK/site" >/dev/null 2>&1 &
SERVER_PID=$!
URL="http://127.0.0.1:$PORT/index.html"
for _ in $(seq 100); do
  curl -fs -o /dev/null "$URL" 2>/dev/null && break
  python3 -c 'import urllib.request,sys; urllib.request.urlopen(sys.argv[1])' "$URL" 2>/dev/null && break
  sleep 0.1
done

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

echo "page: $URL (200 images, 20 style sheets), $RUNS runs each"
WGET_TIMES=()
for i in $(seq "$RUNS"); do
  rm -rf "$WORK/wget"
  start=$(date +%s%N)
  wget -q --page-requisites --convert-links -P "$WORK/wget" "$URL"
  end=$(date +%s%N)
  got=$(find "$WORK/wget" -type f | wc -l)
  ms=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.1f", (b - a) / 1e6}')
  echo "wget run $i: $ms ms ($got files)"
  WGET_TIMES+=("$ms")
done

export QT_QPA_PLATFORM=offscreen
if [[ $(id -u) -eq 0 ]]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox"
fi
QS_OUT="$("$DRIVER" --url "$URL" --out "$WORK/quicksave" --data "$BUILD/src/share/tavi" --runs "$RUNS" --expect 220)"
echo "$QS_OUT" | awk '{print "quick save run " NR ": " $2 " ms (" $4 " files, longest UI pause " $6 " ms)"}'

WGET_MEDIAN=$(printf '%s\n' "${WGET_TIMES[@]}" | median)
QS_MEDIAN=$(echo "$QS_OUT" | awk '{print $2}' | median)
PAUSE_MAX=$(echo "$QS_OUT" | awk '{print $6}' | sort -n | tail -1)
echo "median: wget $WGET_MEDIAN ms, quick save $QS_MEDIAN ms, ratio $(awk -v q="$QS_MEDIAN" -v w="$WGET_MEDIAN" 'BEGIN {printf "%.2f", q / w}') (target <= 1.5); longest UI pause $PAUSE_MAX ms"

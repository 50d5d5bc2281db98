#!/usr/bin/env bash
# Lazy restore of background tabs: time to the first usable page and memory of
# Tavi resuming a saved session of 1 and of 50 pages, beside the engine-only
# floor (one QWebEngineView loading the first page, bench_lazy_restore_floor).
#
# Usage: bench/lazy_restore_bench.sh [--runs N] [--pages 1,50] [--settle S]
#                                    [--eager] [--timeout S]
#   --runs N     measured runs per configuration (default 5, plus one warm-up)
#   --pages A,B  session sizes (default 1,50); ratios are last/first
#   --settle S   seconds to wait after the first page loaded before the memory
#                is read (default 5); no other tab is shown meanwhile
#   --eager      also measure Tavi with "LoadTabsWhenShown" off (every page
#                loads at once), for comparison
# Environment: TAVI_EXE (default build/src/qt/tavi), FLOOR_EXE (default
# build/bench/bench_lazy_restore_floor), BUILD (default build).
#
# Needs only bash, python3 (its standard library) and the built programs
# (cmake --build build --target tavi bench_lazy_restore_floor). Runs under the
# current X display, else under xvfb-run when that exists, else on Qt's
# offscreen platform.
#
# Each run: a fresh program folder whose settings resume N pages
# ("goHome" 2, "lastvisit") served by a local server on 127.0.0.1; the clock
# starts just before the program starts; "first" is the arrival of the first
# page's beacon, sent from its window 'load' handler; after --settle seconds
# PSS and RSS are summed over the program and all its descendants (the
# engine's processes) from /proc/PID/smaps_rollup; "pages" counts the page
# requests the server saw (1 when the background pages waited). The floor
# gets the same N addresses and loads the first.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build}"
export TAVI_EXE="${TAVI_EXE:-$BUILD/src/qt/tavi}"
export FLOOR_EXE="${FLOOR_EXE:-$BUILD/bench/bench_lazy_restore_floor}"
for exe in "$TAVI_EXE" "$FLOOR_EXE"; do
  [[ -x "$exe" ]] || { echo "missing $exe: build it first" >&2; exit 2; }
done
if [[ $(id -u) -eq 0 ]]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu --no-sandbox}"
fi
RUNNER=()
if [[ -z "${DISPLAY:-}" ]]; then
  if command -v xvfb-run >/dev/null; then RUNNER=(xvfb-run -a -s "-screen 0 1280x800x24")
  else export QT_QPA_PLATFORM=offscreen; fi
fi
exec "${RUNNER[@]}" python3 - "$@" <<'PY'
import argparse, os, shutil, signal, statistics, subprocess, sys, tempfile, threading, time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlparse

ap = argparse.ArgumentParser()
ap.add_argument("--runs", type=int, default=5)
ap.add_argument("--pages", default="1,50")
ap.add_argument("--settle", type=float, default=5)
ap.add_argument("--timeout", type=float, default=60)
ap.add_argument("--eager", action="store_true")
a = ap.parse_args()
TAVI, FLOOR = os.environ["TAVI_EXE"], os.environ["FLOOR_EXE"]

PAGE = ("<!doctype html><html><head><meta charset='utf-8'><title>Page {n}</title></head><body>"
        "<h1>Page {n}</h1><p>" + "Lorem ipsum dolor sit amet, consectetur adipiscing elit. " * 40 + "</p>"
        "<script>addEventListener('load',function(){{new Image().src='/beacon?n={n}';}});</script>"
        "</body></html>")

lock = threading.Lock()
state = {"first": None, "pages": set(), "event": threading.Event()}

class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args): pass
    def reply(self, body, ctype, code=200):
        data = body.encode()
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)
    def do_GET(self):
        now = time.monotonic()
        u = urlparse(self.path)
        if u.path == "/beacon":
            with lock:
                if state["first"] is None:
                    state["first"] = now
                    state["event"].set()
            self.reply("", "image/gif")
        elif u.path.startswith("/page/"):
            n = u.path[6:]
            with lock: state["pages"].add(n)
            self.reply(PAGE.format(n=n), "text/html; charset=utf-8")
        else:
            self.reply("", "text/plain", 404)

def descendants(root):
    children = {}
    for d in os.listdir("/proc"):
        if d.isdigit():
            try:
                st = open(f"/proc/{d}/stat").read()
                children.setdefault(int(st[st.rfind(")") + 2:].split()[1]), []).append(int(d))
            except (OSError, ValueError, IndexError):
                pass
    out, todo = [], [root]
    while todo:
        p = todo.pop(); out.append(p); todo.extend(children.get(p, []))
    return out

def memory(pids):
    pss = rss = 0
    for p in pids:
        try:
            for line in open(f"/proc/{p}/smaps_rollup").read().splitlines()[1:]:
                k, v = line.split()[:2]
                if k == "Pss:": pss += int(v)
                elif k == "Rss:": rss += int(v)
        except (OSError, ValueError):
            pass
    return pss / 1024, rss / 1024

def encode(data):  # the settings file's binary form: low nibble, high nibble as 'A'..'P'
    return "".join(chr(65 + (b & 15)) + chr(65 + (b >> 4)) for b in data)

def run(kind, n, port):
    urls = [f"http://127.0.0.1:{port}/page/{i}" for i in range(1, n + 1)]
    prof = tempfile.mkdtemp(prefix=f"lazy-bench-{kind}-")
    env = dict(os.environ, HOME=prof, XDG_CONFIG_HOME=f"{prof}/config", XDG_CACHE_HOME=f"{prof}/cache",
               XDG_DATA_HOME=f"{prof}/data", XDG_RUNTIME_DIR=f"{prof}/run")
    os.makedirs(f"{prof}/run", mode=0o700)
    if kind == "floor":
        cmd = [FLOOR] + urls
    else:
        os.makedirs(f"{prof}/tavi/Config")
        session = encode(("".join(u + "\n" for u in urls)).encode() + b"\0")
        with open(f"{prof}/tavi/Config/vorn.ini", "w", newline="") as f:
            f.write("[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=2\r\nRunning=0\r\n"
                    f"LoadTabsWhenShown={0 if kind == 'tavi-eager' else 1}\r\nlastvisit={session}\r\n")
        cmd = [TAVI, "--home", f"{prof}/tavi"]
    with lock:
        state["first"] = None; state["pages"] = set(); state["event"].clear()
    log = open(f"{prof}/out.log", "w")
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    state["event"].wait(a.timeout)
    time.sleep(a.settle)
    pids = descendants(proc.pid) if proc.poll() is None else []
    pss, rss = memory(pids)
    with lock:
        first = None if state["first"] is None else (state["first"] - t0) * 1000
        pages = len(state["pages"])
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try: os.killpg(proc.pid, sig)
        except ProcessLookupError: break
        try: proc.wait(timeout=5); break
        except subprocess.TimeoutExpired: pass
    log.close()
    shutil.rmtree(prof, ignore_errors=True)
    return {"first_ms": first, "pss_mb": pss, "rss_mb": rss, "pages": pages, "procs": len(pids)}

srv = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=srv.serve_forever, daemon=True).start()
port = srv.server_address[1]
sizes = [int(s) for s in a.pages.split(",")]
kinds = ["tavi", "floor"] + (["tavi-eager"] if a.eager else [])
results = {}
for k in kinds:
    r = run(k, 1, port)
    print(f"warm-up {k}: first {r['first_ms']} ms", flush=True)
for i in range(a.runs):
    for n in sizes:
        for k in (kinds if i % 2 == 0 else list(reversed(kinds))):
            r = run(k, n, port)
            results.setdefault((k, n), []).append(r)
            print(f"run {i + 1} {k:10s} {n:3d} pages: first {r['first_ms'] and round(r['first_ms'])} ms, "
                  f"PSS {r['pss_mb']:.1f} MB, RSS {r['rss_mb']:.1f} MB, page requests {r['pages']}, "
                  f"processes {r['procs']}", flush=True)
srv.shutdown()

def med(k, n, field):
    vals = [r[field] for r in results.get((k, n), []) if r[field] is not None]
    return statistics.median(vals) if vals else float("nan")

print("\nmedians over", a.runs, "runs")
print(f"{'program':10s} {'pages':>5s} {'first ms':>9s} {'PSS MB':>8s} {'RSS MB':>8s} {'requests':>8s}")
for k in kinds:
    for n in sizes:
        print(f"{k:10s} {n:5d} {med(k, n, 'first_ms'):9.0f} {med(k, n, 'pss_mb'):8.1f} {med(k, n, 'rss_mb'):8.1f} "
              f"{med(k, n, 'pages'):8.0f}")
lo, hi = sizes[0], sizes[-1]
print(f"\nratios {hi}/{lo} pages")
for k in kinds:
    print(f"{k:10s} time {med(k, hi, 'first_ms') / med(k, lo, 'first_ms'):.2f}x  "
          f"PSS {med(k, hi, 'pss_mb') / med(k, lo, 'pss_mb'):.2f}x  RSS {med(k, hi, 'rss_mb') / med(k, lo, 'rss_mb'):.2f}x")
print(f"tavi/floor at {hi} pages: time {med('tavi', hi, 'first_ms') / med('floor', hi, 'first_ms'):.2f}x  "
      f"PSS {med('tavi', hi, 'pss_mb') / med('floor', hi, 'pss_mb'):.2f}x")
PY

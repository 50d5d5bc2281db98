#!/bin/sh
# Ad-list benchmark beside the peer engine, on the shared workload: makes the
# workload if it is missing, installs the peer if it is missing, then runs the
# peer and the ad-list benchmark program in turn, ROUNDS times, on the same
# list (native_abp.txt: the public-list rules in their own format) and the
# same addresses, and prints one JSON line: each engine's blocked count, its
# median time per request and per pass in every round, the ratios of the two
# in each round (and their median), and the decisions compared address by
# address with the peer's: the share of what the peer blocks that is blocked
# here too, and the share of what the peer lets through that is blocked here.
# Exits 1 when that share is under 95 % or the other is 2 % or more.
#
#   bench/adlist_bench.sh [BENCH_PROGRAM] [--rounds N]
#
# BENCH_PROGRAM defaults to build/bench/bench_adlist_bench beside this
# script's repository. WORKLOAD (default /tmp/tavi-bench/filter), SHARED_BENCH
# (default /work/shared/bench) and PEER_DIR (default /tmp/tavi-bench/peer) can
# be set in the environment, and RULES (default $WORKLOAD/native_abp.txt) to
# another list in the format, such as the whole public lists with their
# options, exceptions and element-hiding rules.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
prog=$here/../build/bench/bench_adlist_bench
case "${1:-}" in --*|'') ;; *) prog=$1; shift ;; esac
rounds=3
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    *) echo "usage: $0 [BENCH_PROGRAM] [--rounds N]" >&2; exit 2 ;;
  esac
done
workload=${WORKLOAD:-/tmp/tavi-bench/filter}
shared=${SHARED_BENCH:-/work/shared/bench}
peer=${PEER_DIR:-/tmp/tavi-bench/peer}
rules=${RULES:-$workload/native_abp.txt}

if [ ! -x "$prog" ]; then
  echo "no benchmark program at $prog (build the target bench_adlist_bench)" >&2
  exit 2
fi
if [ ! -f "$rules" ] || [ ! -f "$workload/urls.txt" ]; then
  node "$shared/filter/gen_workload.mjs" --out "$workload" >&2 || {
    echo "cannot make the workload (it needs the Debian package webext-ublock-origin-chromium)" >&2
    exit 2
  }
fi
if [ ! -f "$peer/node_modules/@gorhill/ubo-core/package.json" ]; then
  mkdir -p "$peer"
  (cd "$peer" && { [ -f package.json ] || npm init -y >/dev/null; } && npm install @gorhill/ubo-core@0.1.30 >&2)
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
i=1
while [ "$i" -le "$rounds" ]; do
  node --expose-gc "$shared/filter/peer_bench.mjs" --engine ubo --modules "$peer/node_modules" \
    --rules "$rules" --urls "$workload/urls.txt" \
    --decisions "$out/peer_decisions.txt" >>"$out/peer.jsonl"
  "$prog" --rules "$rules" --urls "$workload/urls.txt" \
    --decisions "$out/tavi_decisions.txt" >>"$out/tavi.jsonl"
  i=$((i + 1))
done

node --input-type=module -e "
import fs from 'node:fs';
const jsonl = (f) => fs.readFileSync(f, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
const lines = (f) => fs.readFileSync(f, 'utf8').split(/\r?\n/).filter((l) => l !== '');
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };
const round3 = (x) => Math.round(x * 1000) / 1000;
const peer = jsonl('$out/peer.jsonl'), tavi = jsonl('$out/tavi.jsonl');
const urls = lines('$workload/urls.txt');
const theirs = lines('$out/peer_decisions.txt'), ours = lines('$out/tavi_decisions.txt');
const n = Math.min(urls.length, theirs.length, ours.length);
let peerBlocked = 0, both = 0, extra = 0;
const missed = [], added = [];
for (let i = 0; i < n; i++) {
  const p = theirs[i] === '1', t = ours[i] === '1';
  if (p) peerBlocked++;
  if (p && t) both++;
  if (p && !t && missed.length < 5) missed.push(urls[i]);
  if (!p && t) { extra++; if (added.length < 5) added.push(urls[i]); }
}
const share = both / Math.max(1, peerBlocked), extraShare = extra / Math.max(1, n - peerBlocked);
const reqRatio = peer.map((p, k) => tavi[k].req_ns.median / p.req_ns.median);
const passRatio = peer.map((p, k) => tavi[k].pass_ns_per_req.median / p.pass_ns_per_req.median);
const report = {
  urls: n, rounds: peer.length,
  peer: { engine: peer[0].name + ' ' + peer[0].version, blocked: peer[0].blocked, load_ms: peer.map((p) => p.load_ms),
    req_ns_median: peer.map((p) => p.req_ns.median), pass_ns_median: peer.map((p) => p.pass_ns_per_req.median) },
  tavi: { blocked: tavi[0].blocked, load_ms: tavi.map((t) => t.load_ms), filter_mb: tavi[0].filter_mb, rules: tavi[0].rules,
    req_ns_median: tavi.map((t) => t.req_ns.median), pass_ns_median: tavi.map((t) => t.pass_ns_per_req.median) },
  decisions: { peer_blocked: peerBlocked, tavi_blocked: both + extra, both, share_of_peer_blocked: round3(share),
    blocked_of_peer_allowed: Math.round(extraShare * 1e5) / 1e5 },
  ratio: { req_ns_median: reqRatio.map(round3), pass_ns_median: passRatio.map(round3),
    median_req: round3(median(reqRatio)), median_pass: round3(median(passRatio)) },
  targets: { share_at_least_95pct: share >= 0.95, extra_under_2pct: extraShare < 0.02,
    req_time_at_most_a_quarter: median(reqRatio) <= 0.25 },
};
console.log(JSON.stringify(report));
for (const u of missed) console.error('  blocked by the peer only: ' + u);
for (const u of added) console.error('  blocked here only: ' + u);
process.exit(report.targets.share_at_least_95pct && report.targets.extra_under_2pct ? 0 : 1);
"

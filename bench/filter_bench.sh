#!/bin/sh
# Content-filter benchmark: makes the workload (if missing), runs the filter
# benchmark program on it, prints its JSON line (the workload figures and the
# adversarial long-address case, each beside the plain rule's), and compares
# its decisions with the reference rule's, address by address. When the
# workload cannot be made, the adversarial case runs alone on a generated list.
#
#   bench/filter_bench.sh [BENCH_PROGRAM] [extra program arguments...]
#
# BENCH_PROGRAM defaults to build-filter/bench/bench_filter_bench beside this
# script's repository. WORKLOAD (default /tmp/tavi-bench/filter) and SHARED_BENCH
# (default /work/shared/bench) can be set in the environment.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
prog=${1:-$here/../build-filter/bench/bench_filter_bench}
[ $# -gt 0 ] && shift
workload=${WORKLOAD:-/tmp/tavi-bench/filter}
shared=${SHARED_BENCH:-/work/shared/bench}

if [ ! -x "$prog" ]; then
  echo "no benchmark program at $prog (build the target bench_filter_bench)" >&2
  exit 2
fi
if [ ! -f "$workload/rules.txt" ] || [ ! -f "$workload/urls.txt" ]; then
  if ! node "$shared/filter/gen_workload.mjs" --out "$workload" >&2 ||
    [ ! -f "$workload/rules.txt" ] || [ ! -f "$workload/urls.txt" ]; then
    echo "no workload in $workload: adversarial case only, on a generated list" >&2
    exec "$prog" "$@"
  fi
fi

"$prog" --rules "$workload/rules.txt" --urls "$workload/urls.txt" \
  --decisions "$workload/tavi_decisions.txt" "$@"

# The reference rule's decisions for the same addresses (its module is
# imported in place), then the comparison.
node --input-type=module -e "
import fs from 'node:fs';
import { buildIndex, referenceDecide } from '$shared/filter/reference_rule.mjs';
const lines = (f) => fs.readFileSync(f, 'utf8').split(/\r?\n/).filter((l) => l !== '');
const index = buildIndex(lines('$workload/rules.txt'));
const urls = lines('$workload/urls.txt');
const ours = lines('$workload/tavi_decisions.txt');
const n = Math.min(urls.length, ours.length);
let differ = 0, blocked = 0;
const shown = [];
for (let i = 0; i < n; i++) {
  const want = referenceDecide(index, urls[i]);
  if (want) blocked++;
  if ((ours[i] === '1') !== want) {
    differ++;
    if (shown.length < 10) shown.push(i + ': ' + urls[i] + ' reference=' + (want ? 1 : 0));
  }
}
console.log(JSON.stringify({ compared: n, reference_blocked: blocked, differences: differ }));
for (const s of shown) console.log('  differs ' + s);
process.exit(differ === 0 ? 0 : 1);
"

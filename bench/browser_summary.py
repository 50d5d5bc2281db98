#!/usr/bin/env python3
"""Medians of a browser benchmark result file (one JSON line per measurement):
bench/browser_summary.py RESULTS.jsonl [BASELINE=floor]"""
import json
import statistics
import sys
from collections import defaultdict

rows = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
base = sys.argv[2] if len(sys.argv) > 2 else "floor"
groups = defaultdict(list)
for r in rows:
    if r.get("warmup"):
        continue
    groups[(r.get("browser"), r.get("tabs"))].append(r)

def med(items, key):
    vals = [i[key] for i in items if i.get(key) is not None]
    return statistics.median(vals) if vals else None

print(f"{'browser':10} {'tabs':>4} {'runs':>4} {'first_ms':>9} {'all_ms':>9} {'pss_mb':>8}   vs {base}")
for (browser, tabs), items in sorted(groups.items(), key=lambda kv: (kv[0][1] or 0, str(kv[0][0]))):
    f, a, p = med(items, "first_ms"), med(items, "all_ms"), med(items, "pss_mb")
    ratio = ""
    b = groups.get((base, tabs))
    if b and browser != base:
        bf, ba, bp = med(b, "first_ms"), med(b, "all_ms"), med(b, "pss_mb")
        ratio = f"first x{f / bf:.2f}, all x{a / ba:.2f}, pss x{p / bp:.2f} (+{p - bp:.0f} MB)"
    print(f"{browser:10} {tabs:>4} {len(items):>4} {f:>9.1f} {a:>9.1f} {p:>8.1f}   {ratio}")

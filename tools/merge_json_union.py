#!/usr/bin/env python3
"""git merge driver for flat JSON translation tables: keeps every key of both
sides (ours first, in order, then keys only theirs has). A key both sides
changed differently keeps ours. Usage: merge_json_union.py BASE OURS THEIRS"""
import json
import sys
from collections import OrderedDict


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f, object_pairs_hook=OrderedDict)
    except (OSError, ValueError):
        return OrderedDict()


base, ours, theirs = (load(p) for p in sys.argv[1:4])
merged = OrderedDict(ours)
for key, value in theirs.items():
    if key not in merged:
        if key in base and base[key] == value:
            continue  # ours removed it
        merged[key] = value
for key in list(merged):
    if key in base and key not in theirs and merged[key] == base[key]:
        del merged[key]  # theirs removed it, ours left it alone
with open(sys.argv[2], "w", encoding="utf-8") as f:
    json.dump(merged, f, ensure_ascii=False, indent=2)
    f.write("\n")

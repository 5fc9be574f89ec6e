#!/usr/bin/env python3
"""Scores the reading of stop names against the kana operators publish.

    scripts/measure-readings.py SET.tsv... [--speak PATH] [--sources] [--misses]

Each SET.tsv holds lines "name<TAB>kana<TAB>operator<TAB>prefecture" (the
kana as the operator writes it). Each operator's names are read as one route
by `rid860-speak --names LIST.txt`, as a preparer's review reads a route, so
that the route's prefecture and municipalities are found as they would be.
A reading is right when it is the operator's in hiragana with long vowels
folded: こうえん, こおえん and こーえん agree, as do えい and えー.

Prints right/total per operator and overall; where `--names` prints a fourth
column (ok or check), also the share of misread names marked check and of
rightly read names marked check. `--sources` adds the counts by the source
`--names` names; `--misses` prints every misread name (never do that for a
set that is held out from tuning). The user's own words file is not read.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from collections import OrderedDict, defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kana import fold  # noqa: E402

def read_sets(paths):
    """(set, operator) → [(name, kana)], in the order of the files."""
    routes = OrderedDict()
    for path in paths:
        label = os.path.splitext(os.path.basename(path))[0]
        seen = set()
        for n, line in enumerate(open(path, encoding="utf-8"), 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) < 3:
                sys.exit(f"{path}:{n}: needs name, kana and operator, tab-separated")
            name, kana, operator = fields[0].strip(), fields[1].strip(), fields[2].strip()
            if (operator, name) in seen:
                continue
            seen.add((operator, name))
            routes.setdefault((label, operator), []).append((name, kana))
    return routes


def read_route(speak, names, env, folder):
    """The --names lines of one route: [(kana, source, flag or None)]."""
    path = os.path.join(folder, "route.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(name + "\n" for name, _ in names))
    out = subprocess.run([speak, "--names", path], capture_output=True, text=True, env=env)
    if out.returncode != 0:
        sys.exit(f"{speak} --names failed: {out.stderr.strip()}")
    lines = out.stdout.splitlines()
    if len(lines) != len(names):
        sys.exit(f"{speak} --names gave {len(lines)} lines for {len(names)} names")
    readings = []
    for line, (name, _) in zip(lines, names):
        fields = line.split("\t")
        if fields[0] != name:
            sys.exit(f"{speak} --names read {fields[0]!r} for {name!r}")
        readings.append((fields[1], fields[2] if len(fields) > 2 else "",
                         fields[3] if len(fields) > 3 else None))
    return readings


def share(part, whole):
    return f"{part}/{whole} ({100.0 * part / whole:.1f} %)" if whole else "0/0"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("sets", nargs="+")
    ap.add_argument("--speak", default=os.path.join(here, "..", "build", "bin", "rid860-speak"))
    ap.add_argument("--sources", action="store_true")
    ap.add_argument("--misses", action="store_true")
    args = ap.parse_args()

    routes = read_sets(args.sets)
    total = right = 0
    flagged = {True: 0, False: 0}  # check marks among right (True) and misread names
    counted = {True: 0, False: 0}
    has_flags = False
    by_source = defaultdict(lambda: [0, 0])
    with tempfile.TemporaryDirectory() as folder:
        # No words of the user's: an empty configuration folder.
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   QT_QPA_PLATFORM="offscreen")
        print("set\toperator\tright/total")
        for (label, operator), names in routes.items():
            readings = read_route(args.speak, names, env, folder)
            ok = 0
            for (name, kana), (reading, source, flag) in zip(names, readings):
                good = fold(reading) == fold(kana)
                ok += good
                by_source[source][0] += good
                by_source[source][1] += 1
                if flag is not None:
                    has_flags = True
                    counted[good] += 1
                    flagged[good] += flag == "check"
                if not good and args.misses:
                    print(f"  miss\t{name}\t{reading}\t{kana}\t{source}\t{flag or ''}")
            print(f"{label}\t{operator}\t{ok}/{len(names)}")
            total += len(names)
            right += ok
    print(f"all\t\t{share(right, total)}")
    if has_flags:
        print(f"misread marked check\t{share(flagged[False], counted[False])}")
        print(f"right marked check\t{share(flagged[True], counted[True])}")
    if args.sources:
        for source, (ok, n) in sorted(by_source.items()):
            print(f"source {source}\t{share(ok, n)}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""scripts/measure-readings.py: long vowels folded as the score says, each
operator's names read as one route, the shares of names marked check."""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1)
found = importlib.util.spec_from_file_location("measure", SCRIPT)
measure = importlib.util.module_from_spec(found)
found.loader.exec_module(measure)

# Reads each list as one route: "name<TAB>kana<TAB>source<TAB>mark" from a
# table of readings, and notes the routes it was given.
FAKE = r'''#!/usr/bin/env python3
import os, sys
readings = {"三蟠南": ("さんばんみなみ", "ok"), "万成": ("ばんせい", "check"),
            "東京駅": ("とーきょーえき", "ok"), "大通り": ("おおとおり", "ok"),
            "八橋": ("やばせ", "check")}
names = [l.strip() for l in open(sys.argv[2], encoding="utf-8") if l.strip()]
with open(os.environ["ROUTES"], "a", encoding="utf-8") as f:
    f.write(" ".join(names) + "\n")
for n in names:
    kana, mark = readings[n]
    print(f"{n}\t{kana}\tdictionary\t{mark}")
'''


class Measure(unittest.TestCase):
    def test_long_vowels_are_folded(self):
        for a, b in [("こうえん", "こーえん"), ("こうえん", "こおえん"), ("けいさつ", "けーさつ"),
                     ("トウキョウ", "とーきょー"), ("よこおおじ", "よこおーじ")]:
            self.assertEqual(measure.fold(a), measure.fold(b), (a, b))
        for a, b in [("おおどおり", "おおとおり"), ("こうえん", "こえん"), ("いいだ", "いだ")]:
            self.assertNotEqual(measure.fold(a), measure.fold(b), (a, b))

    def test_operators_routes_and_marked_shares(self):
        with tempfile.TemporaryDirectory() as d:
            speak = os.path.join(d, "speak")
            with open(speak, "w") as f:
                f.write(FAKE)
            os.chmod(speak, 0o755)
            sets = os.path.join(d, "set.tsv")
            with open(sets, "w", encoding="utf-8") as f:
                f.write("三蟠南\tさんばんみなみ\tryobi\t岡山県\n万成\tまんなり\tryobi\t岡山県\n"
                        "東京駅\tとうきょうえき\ttoei\t東京都\n大通り\tおおどおり\ttoei\t東京都\n"
                        "八橋\tやばせ\takita\t秋田県\n")
            routes = os.path.join(d, "routes")
            out = subprocess.run([sys.executable, SCRIPT, "--speak", speak, sets],
                                 capture_output=True, text=True,
                                 env=dict(os.environ, ROUTES=routes))
            self.assertEqual(out.returncode, 0, out.stderr)
            with open(routes, encoding="utf-8") as f:
                self.assertEqual(f.read().splitlines(), ["三蟠南 万成", "東京駅 大通り", "八橋"])
        lines = out.stdout.splitlines()
        self.assertIn("set\tryobi\t1/2", lines)
        self.assertIn("set\ttoei\t1/2", lines)
        self.assertIn("set\takita\t1/1", lines)
        self.assertIn("all\t\t3/5 (60.0 %)", lines)
        self.assertIn("misread marked check\t1/2 (50.0 %)", lines)
        self.assertIn("right marked check\t1/3 (33.3 %)", lines)


if __name__ == "__main__":
    unittest.main()

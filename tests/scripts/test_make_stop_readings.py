#!/usr/bin/env python3
"""scripts/make-stop-readings.py on small feeds: the majority of feeds per
name and prefecture, ties left out, a feed whose kana are MeCab's refused, a
copied file that is not the one the list names refused."""
import hashlib
import io
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

SCRIPT = sys.argv.pop(1)

STOPS = "stop_id,stop_name,stop_lat,stop_lon\n"
# Names MeCab reads as a program would have: kana made by it are refused.
COMMON = ["市役所前", "中央公園", "駅前広場", "県庁前", "市民病院", "図書館前", "郵便局前",
          "小学校前", "中学校前", "警察署前", "消防署前", "体育館前", "公民館前", "文化会館",
          "総合病院", "運動公園", "市民会館", "商店街", "大学前", "工業団地", "清掃工場"]


def old_translations(rows):
    return "trans_id,lang,translation\n" + "".join(f"{n},ja,{n}\n{n},ja-Hrkt,{k}\n"
                                                   for n, k in rows)


def new_translations(rows):
    return ("table_name,field_name,language,translation,record_id,record_sub_id,field_value\n" +
            "".join(f"stops,stop_name,ja-Hrkt,{k},,,{n}\n" for n, k in rows))


def stops(rows):
    return STOPS + "".join(f"s{i},{n},34.6,133.9\n" for i, (n, _) in enumerate(rows))


class Build(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.dir.name, "feeds")
        self.rows = []

    def tearDown(self):
        self.dir.cleanup()

    def feed(self, name, prefecture, rows, zipped=False, old=False):
        """A feed of (name, kana) rows in repository owner/<name>."""
        folder = os.path.join(self.root, f"owner+{name}", "c0ffee")
        os.makedirs(folder)
        files = {"stops.txt": stops(rows),
                 "translations.txt": (old_translations if old else new_translations)(rows)}
        if zipped:
            buffer = io.BytesIO()
            with zipfile.ZipFile(buffer, "w") as z:
                for member, text in files.items():
                    z.writestr(member, text.encode())
            blobs = {"feed.zip": buffer.getvalue()}
            paths = ("feed.zip!stops.txt", "feed.zip!translations.txt")
        else:
            blobs = {k: v.encode() for k, v in files.items()}
            paths = ("stops.txt", "translations.txt")
        for path, data in blobs.items():
            with open(os.path.join(folder, path), "wb") as f:
                f.write(data)
        digests = ",".join(f"{p}={hashlib.sha256(d).hexdigest()}" for p, d in blobs.items())
        self.rows.append("\t".join([name, f"{name} bus", prefecture, f"owner/{name}", "c0ffee",
                                    *paths, "CC BY 4.0", "the repository's README", digests]))

    def run_script(self):
        manifest = os.path.join(self.dir.name, "stop-sources.tsv")
        with open(manifest, "w", encoding="utf-8") as f:
            f.write("# test\n" + "\n".join(self.rows) + "\n")
        return subprocess.run([sys.executable, SCRIPT, manifest, self.root],
                              capture_output=True, text=True)

    def readings(self):
        out = self.run_script()
        self.assertEqual(out.returncode, 0, out.stderr)
        lines = [l for l in out.stdout.splitlines() if not l.startswith("#")]
        self.assertEqual([l.split("\t")[:2] for l in lines],
                         sorted((l.split("\t")[:2] for l in lines),
                                key=lambda k: "\t".join(k).encode()))
        return {tuple(l.split("\t")[:2]): tuple(l.split("\t")[2:]) for l in lines}, out.stderr

    def test_majority_of_feeds_per_name_and_prefecture(self):
        self.feed("a", "33", [("三蟠南", "さんばんみなみ"), ("万成", "まんなり"),
                              ("小原", "こはら"), ("中央公園（東口）", "ちゅうおうこうえん（ひがしぐち）")])
        self.feed("b", "33", [("三蟠南", "サンバンミナミ"), ("万成", "ばんせい"),
                              ("小原", "こばら")], zipped=True)
        self.feed("c", "33", [("万成", "まんなり"), ("中央公園", "ちゅーおーこーえん")], old=True)
        self.feed("d", "05", [("小原", "おばら")])
        got, _ = self.readings()
        self.assertEqual(got, {
            ("三蟠南", "33"): ("さんばんみなみ", "2/2"),   # katakana is the same reading
            ("万成", "33"): ("まんなり", "2/3"),
            # こうえん and こーえん agree: one reading, as most feeds spell it
            ("中央公園", "33"): ("ちゅうおうこうえん", "2/2"),
            ("小原", "05"): ("おばら", "1/1"),             # こはら or こばら in 33: left out
        })

    def test_a_feed_of_mecabs_readings_is_refused(self):
        yomi = subprocess.run(["mecab", "-d", "/var/lib/mecab/dic/ipadic-utf8", "-Oyomi"],
                              input="".join(n + "\n" for n in COMMON), capture_output=True,
                              text=True, check=True).stdout.split()
        self.feed("machine", "33", list(zip(COMMON, yomi)) + [("三蟠南", "さんわだかまみなみ")])
        self.feed("people", "33", [("三蟠南", "さんばんみなみ")])
        got, errors = self.readings()
        self.assertIn("machine: refused", errors)
        self.assertEqual(got, {("三蟠南", "33"): ("さんばんみなみ", "1/1")})

    def test_temples_read_tera_mark_a_program(self):
        self.feed("kun", "33", [("妙法寺", "みょうほうてら"), ("光明寺前", "こうみょうてらまえ"),
                                ("長泉寺", "ちょうせんてら"), ("西光寺入口", "さいこうてらいりぐち"),
                                ("大安寺", "だいあんてら"), ("山寺", "やまでら")])
        _, errors = self.readings()
        self.assertIn("kun: refused", errors)

    def test_a_file_other_than_the_one_listed_stops_the_build(self):
        self.feed("a", "33", [("万成", "まんなり")])
        with open(os.path.join(self.root, "owner+a", "c0ffee", "translations.txt"), "a") as f:
            f.write("stops,stop_name,ja-Hrkt,ばんせい,,,万成\n")
        out = self.run_script()
        self.assertNotEqual(out.returncode, 0)
        self.assertIn("sha256", out.stderr)
        self.assertEqual(out.stdout, "")

    def test_a_licence_that_does_not_allow_it_stops_the_build(self):
        self.feed("a", "33", [("万成", "まんなり")])
        self.rows[0] = self.rows[0].replace("CC BY 4.0", "CC BY-SA 3.0")
        out = self.run_script()
        self.assertNotEqual(out.returncode, 0)
        self.assertIn("CC BY-SA 3.0", out.stderr)


if __name__ == "__main__":
    unittest.main()

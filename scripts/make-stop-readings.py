#!/usr/bin/env python3
"""Writes data/gazetteer/stops.tsv: the readings bus operators publish for
their stop names (GTFS-JP translations.txt, ja-Hrkt), by prefecture, for the
reader to say a stop name as the people who run the buses say it.

    scripts/make-stop-readings.py data/gazetteer/stop-sources.tsv FEEDS > data/gazetteer/stops.tsv
    scripts/make-stop-readings.py --credits data/gazetteer/stop-sources.tsv > data/gazetteer/stops-credits.txt

stop-sources.tsv names every feed: its operator, prefecture, the public
repository and commit it was copied from, the files in it (a file inside a zip
as zip!member), the licence, where that licence is stated, and the sha256 of
each repository file. FEEDS holds those files as FEEDS/<owner>+<name>/<commit>/<path>
(copy them out of a clone at that commit); a file whose sha256 differs stops
the build, so the output is the same bytes wherever it is made.

A feed whose kana look made by a program rather than written by people is
refused (see machine_made): such kana would only repeat the dictionary's
mistakes. Each feed gives one vote per name and prefecture, its own most
common reading; the reading most feeds give wins, a tie is left out. Readings
are compared with long vowels folded (こうえん, こおえん and こーえん are one
reading) and written as most of its feeds write it.

Each line of stops.tsv is "表記<TAB>都道府県<TAB>よみ<TAB>票", sorted by the
UTF-8 bytes of "表記<TAB>都道府県" so that the program can look a name up by
binary search in the data as built in: 都道府県 is the prefecture's two-digit
code (01 北海道 … 47 沖縄県), 票 "n/m": n of the m feeds that publish the name
in that prefecture give this reading.
"""
import csv
import hashlib
import io
import os
import re
import subprocess
import sys
import unicodedata
import zipfile
from collections import Counter, defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kana import fold, hiragana  # noqa: E402

MECAB = ["mecab", "-d", "/var/lib/mecab/dic/ipadic-utf8", "-Oyomi"]
KANJI = re.compile("[\u3400-\u9fff\uf900-\ufaff々]")
KANA = re.compile("^[ぁ-ゖー]+$")
# A bracketed tail that the reader does not speak: 面影橋（県庁経由）.
BRACKET = re.compile(r"[(\[【〔][^()\[\]【】〔〕]*[)\]】〕]$")
KANA_LANGUAGES = {"ja-hrkt", "ja_hrkt", "ja-kana"}


def table(data):
    """A GTFS file's rows as dicts of its (lower-case) header names."""
    if data is None:
        return []
    for encoding in ("utf-8-sig", "cp932"):
        try:
            text = data.decode(encoding)
            break
        except UnicodeDecodeError:
            continue
    else:
        sys.exit("a feed file is neither UTF-8 nor Shift_JIS")
    reader = csv.reader(io.StringIO(text))
    head = [h.strip().strip("\ufeff").lower() for h in next(reader, [])]
    return [{h: (row[i].strip() if i < len(row) else "") for i, h in enumerate(head)}
            for row in reader if row]


def published(stops, translations):
    """[(stop name, kana)] for every stop name that has a kana reading: the
    old form of translations.txt keys a reading by the Japanese text
    (trans_id), the new one by the stop (record_id) or by the name
    (field_value); some feeds put the name in field_name."""
    names = {s["stop_name"] for s in stops if s.get("stop_name")}
    by_id = {s.get("stop_id", ""): s["stop_name"] for s in stops if s.get("stop_name")}
    found = []
    for t in translations:
        if (t.get("language") or t.get("lang") or "").lower() not in KANA_LANGUAGES:
            continue
        if "trans_id" in t:
            name = t["trans_id"]
        elif t.get("table_name") == "stops":
            name = t.get("field_value") or by_id.get(t.get("record_id", ""), "")
            if t.get("field_name") not in ("stop_name", name):
                continue
        else:
            continue
        if name in names and t.get("translation"):
            found.append((name, t["translation"]))
    return found


def cleaned(name, kana):
    """The name as the reader sees it (NFKC, no spoken-less bracketed tail)
    and its kana in hiragana, or None where either is no use: a name without
    kanji, kana holding anything but kana."""
    name = unicodedata.normalize("NFKC", name).strip()
    kana = hiragana(kana).strip()
    if BRACKET.search(name):
        name = BRACKET.sub("", name).strip()
        kana = re.sub(r"\([^()]*\)$", "", kana).strip()
    if not KANJI.search(name) or not KANA.match(kana):
        return None
    return name, kana


def mecab_readings(names):
    out = subprocess.run(MECAB, input="".join(n + "\n" for n in names), capture_output=True,
                         text=True, check=True).stdout.splitlines()
    if len(out) != len(names):
        sys.exit("mecab gave a line count other than the names'")
    return [hiragana(r) for r in out]


def machine_made(readings):
    """Why a feed's kana look made by a program, or None. People write
    a temple after a name as じ (妙法寺 みょうほうじ), a program reading kanji
    by kanji as てら; people say a temple's gate town 門前 もんぜん, a program
    もんまえ;
    and kana that are MeCab's own reading for nine names in ten were not
    written by people, who read a town's name as it is said there."""
    temples = [k for n, k in readings if re.search("[\u3400-\u9fff]寺", n)]
    if len(temples) >= 5 and sum("てら" in k for k in temples) * 2 >= len(temples):
        return f"寺 read てら in {sum('てら' in k for k in temples)} of {len(temples)} names"
    # A temple's or shrine's gate town, not the front of a gate (正門前 せいもんまえ).
    zen = [k for n, k in readings if re.search("(^|[寺社宮])門前|門前町", n)]
    if len(zen) >= 2 and not any("もんぜん" in k for k in zen):
        return f"門前 never read もんぜん ({len(zen)} names)"
    if len(readings) >= 20:
        same = sum(fold(m) == fold(k) for (_, k), m in
                   zip(readings, mecab_readings([n for n, _ in readings])))
        if same * 10 >= len(readings) * 9:
            return f"MeCab's reading for {same} of {len(readings)} names"
    return None


def manifest(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines:
        if not line.strip() or line.startswith("#"):
            continue
        f = line.split("\t")
        if len(f) != 10:
            sys.exit(f"{path}: {f[0]}: needs 10 tab-separated fields")
        row = dict(zip(("feed", "operator", "prefecture", "repository", "commit", "stops",
                        "translations", "licence", "stated", "sha256"), f))
        if row["licence"] not in LICENCES:
            sys.exit(f"{path}: {row['feed']}: {row['licence']} is not a licence that lets the "
                     "readings be built in (" + ", ".join(LICENCES) + ")")
        rows.append(row)
    return rows


def feed_file(root, source, name, digests):
    """The bytes of a feed's file `name` (path or zip!member), its repository file
    checked against the manifest's sha256."""
    path, _, member = name.partition("!")
    local = os.path.join(root, source["repository"].replace("/", "+"), source["commit"], path)
    with open(local, "rb") as f:
        data = f.read()
    if hashlib.sha256(data).hexdigest() != digests.get(path):
        sys.exit(f"{local}: its sha256 is not the one stop-sources.tsv gives")
    if not member:
        return data
    archive = zipfile.ZipFile(io.BytesIO(data))
    inside = [n for n in archive.namelist() if n.split("/")[-1] == member]
    if len(inside) != 1:
        sys.exit(f"{local}: holds {len(inside)} files named {member}")
    return archive.read(inside[0])


def build(manifest_path, root):
    votes = defaultdict(list)  # (name, prefecture) → each feed's reading
    for source in manifest(manifest_path):
        digests = dict(d.split("=", 1) for d in source["sha256"].split(","))
        readings = published(table(feed_file(root, source, source["stops"], digests)),
                             table(feed_file(root, source, source["translations"], digests)))
        kept = [c for c in (cleaned(n, k) for n, k in readings) if c]
        why = machine_made(sorted(set(kept)))
        if why:
            print(f"{source['feed']}: refused, its kana look made by a program: {why}",
                  file=sys.stderr)
            continue
        own = defaultdict(Counter)
        for name, kana in kept:
            own[name][kana] += 1
        for name, counts in own.items():
            by_sound = Counter()
            for kana, n in counts.items():
                by_sound[fold(kana)] += n
            ranked = by_sound.most_common()
            if len(ranked) > 1 and ranked[0][1] == ranked[1][1]:
                continue  # the feed itself reads the name two ways as often
            spelling = max((k for k in counts if fold(k) == ranked[0][0]),
                           key=lambda k: (counts[k], -k.count("ー"), k))
            votes[(name, source["prefecture"])].append(spelling)
        print(f"{source['feed']}: {len(own)} names", file=sys.stderr)
    lines = []
    for (name, prefecture), given in votes.items():
        by_sound = Counter(fold(k) for k in given)
        ranked = by_sound.most_common()
        if len(ranked) > 1 and ranked[0][1] == ranked[1][1]:
            continue
        spellings = Counter(k for k in given if fold(k) == ranked[0][0])
        # Of spellings as common, the one people write (こうえん, not こーえん).
        kana = max(spellings, key=lambda k: (spellings[k], -k.count("ー"), k))
        lines.append((f"{name}\t{prefecture}".encode(),
                      f"{name}\t{prefecture}\t{kana}\t{ranked[0][1]}/{len(given)}"))
    lines.sort()
    print("# Stop names with the readings their operators publish, by prefecture; made by")
    print("# scripts/make-stop-readings.py from the feeds in stop-sources.tsv (see")
    print("# stops-credits.txt for the operators and licences). 表記<TAB>都道府県<TAB>よみ<TAB>票")
    for _, line in lines:
        print(line)


# The licences a feed may have, by the name stop-sources.tsv gives them.
LICENCES = {
    "CC BY 4.0": "https://creativecommons.org/licenses/by/4.0/",
    "CC BY 2.1 JP": "https://creativecommons.org/licenses/by/2.1/jp/",
    "CC0 1.0": "https://creativecommons.org/publicdomain/zero/1.0/",
    "PDL 1.0": "https://www.digital.go.jp/resources/open_data/public_data_license_v1.0",
    "public domain": "the publisher's statement named below",
}


def credits(manifest_path):
    print("Stop-name readings (stops.tsv) come from the kana that these bus operators publish")
    print("with their open data (GTFS-JP feeds), copied from the public repositories named.")
    print("Only the names and their kana are used: each reading is the one most of these")
    print("feeds give for a name in its prefecture. The licences are as the operators state")
    print("them:")
    sources = manifest(manifest_path)
    for licence in sorted({s["licence"] for s in sources}):
        print(f"  {licence}: {LICENCES[licence]}")
    for s in sources:
        print()
        print(f"{s['operator']}")
        print(f"  data: https://github.com/{s['repository']} (commit {s['commit'][:12]}), "
              f"{s['translations'].replace('!', ' → ')}")
        print(f"  licence: {s['licence']}, as stated at {s['stated']}")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--credits":
        return credits(sys.argv[2])
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[1])
    return build(sys.argv[1], sys.argv[2])


if __name__ == "__main__":
    main()

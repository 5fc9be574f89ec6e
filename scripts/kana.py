"""Kana as two readings are compared: in hiragana, with a long vowel spelt one
way (shared by make-stop-readings.py and measure-readings.py)."""
import unicodedata

ROWS = {"a": "あかさたなはまやらわがざだばぱぁゃゎ", "i": "いきしちにひみりぎじぢびぴぃ",
        "u": "うくすつぬふむゆるぐずづぶぷぅゅ", "e": "えけせてねへめれげぜでべぺぇ",
        "o": "おこそとのほもよろをごぞどぼぽぉょ"}
VOWEL = {c: v for v, kana in ROWS.items() for c in kana}
LONG = {"a": "あ", "i": "い", "u": "う", "e": "え", "o": "お"}


def hiragana(kana):
    full = unicodedata.normalize("NFKC", kana)
    return "".join(chr(ord(c) - 0x60) if "ァ" <= c <= "ヶ" else c for c in full)


def fold(kana):
    """Hiragana with a long vowel spelt one way: ー as the vowel before it,
    おう as おお, えい as ええ (こうえん, こおえん and こーえん agree); anything
    but kana left out."""
    out = []
    for c in hiragana(kana):
        if not ("ぁ" <= c <= "ゖ" or c == "ー"):
            continue
        before = VOWEL.get(out[-1]) if out else None
        if c == "ー" and before:
            c = LONG[before]
        elif c == "う" and before == "o":
            c = "お"
        elif c == "い" and before == "e":
            c = "え"
        out.append(c)
    return "".join(out)

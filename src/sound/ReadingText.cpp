/*
 * Character tests and kana rewriting that work on one string at a time and keep no state between
 * calls. The long-vowel functions rest on vowelOf, which knows only hiragana: foldedKana converts
 * its input first, writtenKana takes it as it comes. The bracket functions match round brackets in
 * half-width form only, the form normalised() yields.
 */
#include "sound/ReadingText.h"

#include <QStringView>

#include <algorithm>

namespace Reading {

QString normalised(const QString& text) {
    return text.normalized(QString::NormalizationForm_KC);
}

// 々 lies outside both ranges. Either half of a surrogate pair counts too, so a rare kanji stored
// as two units does not break a word.
bool isKanji(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || u == u'々' ||
           c.isSurrogate();
}

bool isHiragana(QChar c) {
    return c.unicode() >= 0x3041 && c.unicode() <= 0x3096;
}

// The empty string gives false, where all_of alone would give true.
bool allKanji(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), isKanji);
}

QString toHiragana(const QString& katakana) {
    QString s = katakana;
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        // ヶ and ヵ lie just past the range below, so they need their own cases.
        if (u == u'ヶ')
            c = QChar(u'が'); // 星見ヶ原, 霞ヶ関: the voice knows no small ke
        else if (u == u'ヵ')
            c = QChar(u'か');
        else if (u >= 0x30A1 && u <= 0x30F4)
            c = QChar(static_cast<char16_t>(u - 0x60));
    }
    return s;
}

namespace {

// The vowel a kana ends in: あ い う え お, or none.
QChar vowelOf(QChar c) {
    // Rows stand in the order of `vowels`, so a row's index picks its vowel; ん and っ are in none
    // and give a null QChar.
    static const QString rows[5] = {QStringLiteral("あかさたなはまやらわがざだばぱぁゃゎ"),
                                    QStringLiteral("いきしちにひみりぎじぢびぴぃ"),
                                    QStringLiteral("うくすつぬふむゆるぐずづぶぷぅゅ"),
                                    QStringLiteral("えけせてねへめれげぜでべぺぇ"),
                                    QStringLiteral("おこそとのほもよろをごぞどぼぽぉょ")};
    static const QString vowels = QStringLiteral("あいうえお");
    for (int v = 0; v < 5; ++v)
        if (rows[v].contains(c))
            return vowels[v];
    return {};
}

} // namespace

QString foldedKana(const QString& kana) {
    QString out;
    for (QChar c : toHiragana(kana)) {
        if (!isHiragana(c) && c != u'ー')
            continue;
        // The vowel comes from the output, already folded: in こうう the first う becomes お, and
        // therefore the second does too.
        const QChar before = out.isEmpty() ? QChar() : vowelOf(out.back());
        if (c == u'ー' && !before.isNull())
            c = before;
        else if (c == u'う' && before == u'お')
            c = u'お';
        else if (c == u'い' && before == u'え')
            c = u'え';
        out += c;
    }
    return out;
}

QString writtenKana(const QString& kana) {
    QString out = kana;
    for (qsizetype i = 1; i < out.size(); ++i) {
        if (out[i] != u'ー')
            continue;
        const QChar v = vowelOf(out[i - 1]);
        out[i] = v == u'お' ? QChar(u'う') : v == u'え' ? QChar(u'い') : v.isNull() ? out[i] : v;
    }
    return out;
}

QString directionKana(QChar c) {
    return c == u'東'   ? QStringLiteral("ひがし")
           : c == u'西' ? QStringLiteral("にし")
           : c == u'南' ? QStringLiteral("みなみ")
                        : QStringLiteral("きた");
}

QString partKana(QChar c) {
    return c == u'上'   ? QStringLiteral("かみ")
           : c == u'下' ? QStringLiteral("しも")
                        : QStringLiteral("なか");
}

QString voiced(const QString& kana) {
    static const QString plain = QStringLiteral("かきくけこさしすせそたちつてとはひふへほ");
    static const QString voiced = QStringLiteral("がぎぐげござじずぜぞだぢづでどばびぶべぼ");
    if (kana.isEmpty())
        return kana;
    // The strings pair by position: つ and づ are both at 12. Kana not in `plain`, such as あ or が,
    // stay as they are.
    const qsizetype at = plain.indexOf(kana.front());
    return at < 0 ? kana : voiced[at] + kana.mid(1);
}

qsizetype bracketTailAt(const QString& text, qsizetype i) {
    static const QString open = QStringLiteral("([【〔");
    static const QString close = QStringLiteral(")]】〕");
    const qsizetype kind = open.indexOf(text[i]);
    if (kind < 0 || i == 0 || text[i - 1].isSpace() || text[i - 1].isPunct())
        return 0;
    // The same kind of bracket must close within 39 characters. For 山陽団地(1), i is 4 and j stops at
    // 6, which gives 3.
    for (qsizetype j = i + 1; j < text.size() && j < i + 40; ++j) {
        if (text[j] == close[kind])
            return j - i + 1;
        if (text[j] == u'。' || text[j] == u'、' || text[j] == open[kind])
            return 0;
    }
    return 0;
}

qsizetype bracketTailStart(const QString& text) {
    // The tail must reach the end: in 駅前(1)行 its length at 2 is 3, but 4 characters remain.
    for (qsizetype k = 1; k < text.size(); ++k)
        if (bracketTailAt(text, k) == text.size() - k)
            return k;
    return text.size();
}

bool placeStart(const QString& text, qsizetype i, bool afterHead) {
    if (i == 0 || !isKanji(text[i - 1]) || QStringView(u"都道府県郡市区町村").contains(text[i - 1]))
        return true;
    // Passing false allows one head, not a chain: 東伊部 at 1 passes since 東 begins the text, 大東伊部 at
    // 2 fails since 大 precedes 東.
    return afterHead && QStringView(u"東西南北上下中新元本").contains(text[i - 1]) &&
           placeStart(text, i - 1, false);
}

} // namespace Reading

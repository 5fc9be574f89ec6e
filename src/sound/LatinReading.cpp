/*
 * Sorts out the Latin letters in a text that is to be spoken in Japanese: how far they run, and
 * whether they are spelt, said as a word or left as English. wordAt measures one word, isAcronym
 * and loanWord classify it, and englishPhraseAt uses all three to judge a longer run. The
 * functions keep no state and can be called in any order.
 */
#include "sound/LatinReading.h"

#include <array>

namespace LatinReading {
namespace {

// As station and bus staff say them: ジェイアール, エーティーエム.
const std::array<const char16_t*, 26> kLetters = {
    u"えー",   u"びー",       u"しー",     u"でぃー", u"いー",  u"えふ",   u"じー",
    u"えいち", u"あい",       u"じぇい",   u"けー",   u"える",  u"えむ",   u"えぬ",
    u"おー",   u"ぴー",       u"きゅー",   u"あーる", u"えす",  u"てぃー", u"ゆー",
    u"ぶい",   u"だぶりゅー", u"えっくす", u"わい",   u"ぜっと"};

bool isLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

struct Loan {
    const char16_t* latin;
    const char16_t* kana;
};

// Names on buses and at stops that are said as words, never spelt.
const Loan kLoans[] = {
    {u"wi-fi", u"わいふぁい"}, {u"wifi", u"わいふぁい"}, {u"suica", u"すいか"},
    {u"pasmo", u"ぱすも"},     {u"icoca", u"いこか"},    {u"manaca", u"まなか"},
    {u"toica", u"といか"},     {u"pitapa", u"ぴたぱ"},   {u"sugoca", u"すごか"},
    {u"nimoca", u"にもか"},    {u"kitaca", u"きたか"},   {u"hayakaken", u"はやかけん"},
    {u"ok", u"おーけー"},      {u"free", u"ふりー"},     {u"usb", u"ゆーえすびー"},
};

} // namespace

QString letterNames(const QString& word) {
    QString s;
    for (QChar c : word) {
        // Only ASCII letters reach the table, which keeps the index within its 26 entries: 'C'
        // gives 2, しー.
        if (c >= u'A' && c <= u'Z')
            s += QString::fromUtf16(kLetters[c.unicode() - u'A']);
        else if (c >= u'a' && c <= u'z')
            s += QString::fromUtf16(kLetters[c.unicode() - u'a']);
    }
    return s;
}

QString loanWord(const QString& word) {
    // Only the input is folded, so the table's Latin column must stay in lower case; an entry
    // written "Suica" would never match.
    const QString lower = word.toLower();
    for (const Loan& l : kLoans)
        if (lower == QStringView(l.latin))
            return QString::fromUtf16(l.kana);
    return {};
}

bool isAcronym(const QString& word) {
    int letters = 0;
    bool lower = false, vowel = false;
    for (QChar c : word) {
        if (!isLetter(c))
            continue;
        ++letters;
        lower = lower || (c >= u'a' && c <= u'z');
        vowel = vowel || QStringView(u"aeiouyAEIOUY").contains(c);
    }
    // Digits and joiners were skipped, so "U.S.A" passes for having no lower-case letter. "by" is
    // a word, as y counts as a vowel.
    return letters == 1 || !lower || !vowel;
}

qsizetype wordAt(const QString& text, qsizetype pos) {
    qsizetype i = pos;
    while (i < text.size() && isLetter(text[i])) {
        // Each round takes one run of letters and goes on only over a joiner with a letter behind
        // it: "U.S.A" gives 5, "bus-" gives 3.
        while (i < text.size() && isLetter(text[i]))
            ++i;
        // A joiner counts only between letters: "Wi-Fi", not "bus-".
        if (i + 1 < text.size() && QStringView(u"-.'&").contains(text[i]) && isLetter(text[i + 1]))
            ++i;
        else
            break;
    }
    return i - pos;
}

qsizetype englishPhraseAt(const QString& text, qsizetype pos) {
    static const QStringView kInside = u" ,.!?;:'\"-&()/";
    // i scans ahead while end stays behind the last character that is not a blank: "Next stop 駅"
    // gives 9, not 10.
    qsizetype i = pos, end = pos;
    bool english = false;
    while (i < text.size()) {
        const QChar c = text[i];
        if (isLetter(c)) {
            const qsizetype n = wordAt(text, i);
            const QString w = text.mid(i, n);
            // One English word makes the whole run English: "JR line" counts, "JR ATM" gives 0.
            english = english || (!isAcronym(w) && loanWord(w).isEmpty());
            i += n;
            end = i;
        } else if (isDigit(c) || kInside.contains(c)) {
            ++i;
            if (c != u' ')
                end = i;
        } else {
            break;
        }
    }
    return english ? end - pos : 0;
}

} // namespace LatinReading

/*
 * Rewrites the ASCII-digit numbers of a Japanese text as hiragana. readNumbersIn walks the text
 * and asks readAt at each position; readAt settles how far the number reaches (commas, a time, 万
 * or 億, decimals, a day, a counter). readDigits then spells the value in groups of four, and
 * withCounter or dayReading fits the last word to what follows. kanjiNumeralAt works apart from
 * that path and turns a kanji numeral into a string of digits. The functions share constant tables
 * and no changing state, so calls may come in any order.
 */
#include "sound/NumberReading.h"

#include <array>

namespace NumberReading {
namespace {

// Indexed by the digit's value; entry 0 is also the reading of a whole number that is zero.
const std::array<const char16_t*, 10> kDigit = {u"ぜろ", u"いち", u"に",   u"さん", u"よん",
                                                u"ご",   u"ろく", u"なな", u"はち", u"きゅう"};

// ASCII digits alone: full-width ones do not count, which keeps digitOf within kDigit's range.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
// The character must have passed isDigit, since the result is used as an index unchecked.
int digitOf(QChar c) {
    return c.unicode() - '0';
}

// 1..9999; `beforeUnit` when 万, 億, ... follows, which turns せん into いっせん.
QString readGroup(int v, bool beforeUnit) {
    QString s;
    // Zero places add nothing and a leading 1 is silent before ひゃく and じゅう: 3608 splits into 3, 6,
    // 0, 8 and gives さんぜんろっぴゃくはち.
    const int th = v / 1000, hu = v / 100 % 10, te = v / 10 % 10, on = v % 10;
    // いっせん needs the group to be exactly 1000: 10000000 is いっせんまん, but 15000000 is せんごひゃくまん.
    if (th == 1)
        s += QStringView(beforeUnit && v == 1000 ? u"いっせん" : u"せん");
    else if (th == 3)
        s += QStringView(u"さんぜん");
    else if (th == 8)
        s += QStringView(u"はっせん");
    else if (th > 0)
        s += QString::fromUtf16(kDigit[th]) + QString::fromUtf16(u"せん");
    if (hu == 1)
        s += QStringView(u"ひゃく");
    else if (hu == 3)
        s += QStringView(u"さんびゃく");
    else if (hu == 6)
        s += QStringView(u"ろっぴゃく");
    else if (hu == 8)
        s += QStringView(u"はっぴゃく");
    else if (hu > 0)
        s += QString::fromUtf16(kDigit[hu]) + QString::fromUtf16(u"ひゃく");
    if (te == 1)
        s += QStringView(u"じゅう");
    else if (te > 0)
        s += QString::fromUtf16(kDigit[te]) + QString::fromUtf16(u"じゅう");
    if (on > 0)
        s += QString::fromUtf16(kDigit[on]);
    return s;
}

QString digitByDigit(const QString& digits) {
    QString s;
    for (QChar c : digits)
        s += QString::fromUtf16(kDigit[digitOf(c)]);
    return s;
}

// Readings of a number before a counter: the last word of the number may
// change (いち → いっ) and the counter with it (ふん → ぷん).
struct Counter {
    const char16_t* text;
    const char16_t* plain; // after most numbers
    // When this is nullptr, withCounter goes straight to `plain`, so afterN and the flags below
    // have no effect.
    const char16_t* hard; // after いっ, ろっ, はっ, じゅっ, ひゃっ (nullptr: no such change)
    const char16_t* afterN; // after さん, よん, ..ん (nullptr: plain)
    // Which endings of the number shorten before this counter: いち, ろく, はち, じゅう, ひゃく. 丁目 leaves
    // doubles6 off, so 6丁目 stays ろくちょうめ while 8丁目 becomes はっちょうめ.
    bool doubles1, doubles6, doubles8, doubles10, doubles100;
};

// The order matters twice. readAt takes the first entry that matches, so 番線 and 番地 must stand
// before 番, and 号車 before 号. It also fetches 分 and 時 by their positions, 7 and 14, so an entry
// inserted above them shifts those indices.
const Counter kCounters[] = {
    {u"丁目", u"ちょうめ", u"ちょうめ", nullptr, true, false, true, true, false},
    {u"番線", u"ばんせん", nullptr, nullptr, false, false, false, false, false},
    {u"番地", u"ばんち", nullptr, nullptr, false, false, false, false, false},
    {u"号車", u"ごうしゃ", nullptr, nullptr, false, false, false, false, false},
    {u"番", u"ばん", nullptr, nullptr, false, false, false, false, false},
    {u"号", u"ごう", nullptr, nullptr, false, false, false, false, false},
    {u"円", u"えん", nullptr, nullptr, false, false, false, false, false},
    {u"分", u"ふん", u"ぷん", u"ぷん", true, true, true, true, true},
    {u"本", u"ほん", u"ぽん", u"ぼん", true, true, true, true, true},
    {u"回", u"かい", u"かい", nullptr, true, true, true, true, true},
    {u"階", u"かい", u"かい", u"がい", true, true, true, true, true},
    {u"歳", u"さい", u"さい", nullptr, true, false, true, true, false},
    {u"個", u"こ", u"こ", nullptr, true, true, true, true, true},
    {u"秒", u"びょう", nullptr, nullptr, false, false, false, false, false},
    {u"時", u"じ", nullptr, nullptr, false, false, false, false, false},
    {u"月", u"がつ", nullptr, nullptr, false, false, false, false, false},
    {u"人", u"にん", nullptr, nullptr, false, false, false, false, false},
    {u"名", u"めい", nullptr, nullptr, false, false, false, false, false},
    {u"km", u"きろめーとる", nullptr, nullptr, false, false, false, false, false},
    {u"m", u"めーとる", nullptr, nullptr, false, false, false, false, false},
    {u"%", u"ぱーせんと", nullptr, nullptr, false, false, false, false, false},
    {u"区", u"く", u"く", nullptr, true, true, true, true, true}, // 一区 いっく, 六区 ろっく
};

bool endsWith(const QString& s, const char16_t* tail) {
    return s.endsWith(QString::fromUtf16(tail));
}

// Chops by length without looking at what is there; callers test with endsWith first.
void replaceTail(QString& s, const char16_t* tail, const char16_t* with) {
    s.chop(QString::fromUtf16(tail).size());
    s += QString::fromUtf16(with);
}

// `n` is the number's reading, `value` its value (-1 when read digit by digit).
QString withCounter(QString n, qint64 value, const Counter& c) {
    const QString text = QString::fromUtf16(c.text);
    // For a value of -1 this is -1, which matches none of the digit tests below, so such a number
    // keeps its reading.
    const qint64 last = value % 10;
    if (text == u"円" && last == 4 && endsWith(n, u"よん"))
        replaceTail(n, u"よん", u"よ");
    if (text == u"時") {
        if (last == 4 && endsWith(n, u"よん"))
            replaceTail(n, u"よん", u"よ");
        else if (last == 7 && endsWith(n, u"なな"))
            replaceTail(n, u"なな", u"しち");
        else if (last == 9 && endsWith(n, u"きゅう"))
            replaceTail(n, u"きゅう", u"く");
    }
    // Compares the whole value, not its last digit, and replaces the reading entirely.
    if (text == u"月") {
        if (value == 4)
            return QStringLiteral("しがつ");
        if (value == 7)
            return QStringLiteral("しちがつ");
        if (value == 9)
            return QStringLiteral("くがつ");
    }
    if (text == u"人") {
        // 1 and 2 are irregular as whole values only: 12人 is still じゅうににん, whereas the change to よ
        // below goes by the last digit, as in 14人 じゅうよにん.
        if (value == 1)
            return QStringLiteral("ひとり");
        if (value == 2)
            return QStringLiteral("ふたり");
        if (last == 4 && endsWith(n, u"よん"))
            replaceTail(n, u"よん", u"よ");
    }
    if (text == u"歳" && value == 20)
        return QStringLiteral("はたち");
    // At most one shortening applies, and it selects `hard`: 6分 goes from ろく to ろっ and ends as
    // ろっぷん. The value picks the digit and endsWith confirms that the reading really ends in that
    // word.
    if (c.hard && value >= 0) {
        bool hard = false;
        if (c.doubles1 && last == 1 && endsWith(n, u"いち")) {
            replaceTail(n, u"いち", u"いっ");
            hard = true;
        } else if (c.doubles6 && last == 6 && endsWith(n, u"ろく")) {
            replaceTail(n, u"ろく", u"ろっ");
            hard = true;
        } else if (c.doubles8 && last == 8 && endsWith(n, u"はち")) {
            replaceTail(n, u"はち", u"はっ");
            hard = true;
        } else if (c.doubles10 && value % 10 == 0 && value % 100 != 0 && endsWith(n, u"じゅう")) {
            replaceTail(n, u"じゅう", u"じゅっ");
            hard = true;
        } else if (c.doubles100 && value % 100 == 0 && value % 1000 != 0 &&
                   endsWith(n, u"ひゃく")) {
            replaceTail(n, u"ひゃく", u"ひゃっ");
            hard = true;
        }
        if (hard)
            return n + QString::fromUtf16(c.hard);
        // 分 turns ぷん after every ん (よんぷん, せんぷん); 本 and 階 only after さん.
        if (c.afterN && (text == u"分" ? n.endsWith(QChar(u'ん')) : endsWith(n, u"さん")))
            return n + QString::fromUtf16(c.afterN);
    }
    return n + QString::fromUtf16(c.plain);
}

// Days of the month and counts of days have words of their own up to ten
// and at 14, 20, 24; 1日 is ついたち only as a date (4月1日), いちにち as a
// count of days.
QString dayReading(qint64 value, bool date) {
    // The index is the day itself; entry 0 is a filler that the range test below never reaches.
    static const char16_t* const days[] = {nullptr,   u"いちにち", u"ふつか", u"みっか",
                                           u"よっか", u"いつか",   u"むいか", u"なのか",
                                           u"ようか", u"ここのか", u"とおか"};
    if (value == 1 && date)
        return QStringLiteral("ついたち");
    if (value >= 1 && value <= 10)
        return QString::fromUtf16(days[value]);
    if (value == 20)
        return QStringLiteral("はつか");
    // 4 itself came from the table, so this takes two-digit values: 24 is read as 20 plus よっか,
    // にじゅうよっか.
    if (value % 10 == 4 && value < 100)
        return readDigits(QString::number(value - 4)) + QStringLiteral("よっか");
    QString n = readDigits(QString::number(value));
    // Before にち the endings differ from the plain digits: 17 gives じゅうしちにち and 19 gives じゅうくにち.
    if (value % 10 == 7 && endsWith(n, u"なな"))
        replaceTail(n, u"なな", u"しち");
    else if (value % 10 == 9 && endsWith(n, u"きゅう"))
        replaceTail(n, u"きゅう", u"く");
    return n + QStringLiteral("にち");
}

} // namespace

QString readDigits(const QString& digits) {
    if (digits.isEmpty())
        return {};
    // A leading zero marks a code rather than a quantity: "007" is ぜろぜろなな. The limit of 20 digits
    // makes five groups, as many as `units` has entries; a longer string would index past its end.
    if ((digits.size() > 1 && digits.front() == QLatin1Char('0')) || digits.size() > 20)
        return digitByDigit(digits);
    // Groups of four from the right: 万, 億, 兆, 京.
    static const char16_t* units[] = {u"", u"まん", u"おく", u"ちょう", u"けい"};
    QString s;
    const qsizetype n = digits.size();
    // Rounds up so that the leftmost group may be short: "35000" has two groups, "3" and "5000",
    // and reads さんまんごせん.
    const qsizetype groups = (n + 3) / 4;
    bool any = false;
    for (qsizetype g = groups - 1; g >= 0; --g) {
        const qsizetype end = n - g * 4;
        const qsizetype begin = std::max<qsizetype>(0, end - 4);
        const int v = digits.mid(begin, end - begin).toInt();
        // An empty group drops its unit too: 100000000 is いちおく, with no まん.
        if (v == 0)
            continue;
        any = true;
        s += readGroup(v, g > 0);
        s += QString::fromUtf16(units[g]);
    }
    // With leading zeros handled above, no group has a value only for "0" itself.
    return any ? s : QString::fromUtf16(kDigit[0]);
}

QString readAt(const QString& text, qsizetype pos, qsizetype* length) {
    *length = 0;
    // A length of 0 tells the caller that no number starts here; otherwise it counts the
    // characters consumed from `pos`, counter included.
    if (pos >= text.size() || !isDigit(text[pos]))
        return {};
    qsizetype i = pos;
    QString digits;
    while (i < text.size() && isDigit(text[i]))
        digits += text[i++];
    // Commas of thousands: "1,000" but not "1,2".
    if (digits.size() <= 3 && digits.front() != QLatin1Char('0')) {
        // Each round wants exactly three digits after the comma: "12,345,678" joins into 12345678,
        // while "1,2345" stops at 1.
        while (i + 3 < text.size() + 0 && text[i] == QLatin1Char(',') && isDigit(text[i + 1]) &&
               isDigit(text[i + 2]) && isDigit(text[i + 3]) &&
               (i + 4 >= text.size() || !isDigit(text[i + 4]))) {
            digits += text.mid(i + 1, 3);
            i += 4;
        }
    }
    // A time of day: "10:30" → じゅうじさんじゅっぷん.
    if (digits.size() <= 2 && i + 2 < text.size() + 0 && text[i] == QLatin1Char(':') &&
        isDigit(text[i + 1]) && isDigit(text[i + 2]) &&
        (i + 3 >= text.size() || !isDigit(text[i + 3]))) {
        // Going through int drops a leading zero: "09:05" is read from 9 and 5 as くじごふん, where
        // readDigits("09") would say ぜろきゅう.
        const int h = digits.toInt();
        const int m = text.mid(i + 1, 2).toInt();
        const Counter& ji = kCounters[14];
        const Counter& fun = kCounters[7];
        QString s = withCounter(readDigits(QString::number(h)), h, ji);
        // Zero minutes are left unsaid: "9:00" is くじ.
        if (m > 0)
            s += withCounter(readDigits(QString::number(m)), m, fun);
        *length = i + 3 - pos;
        return s;
    }
    bool plainNumber = digits.front() != QLatin1Char('0') || digits.size() == 1;
    // -1 stands for a number with leading zeros or more than 16 digits. It is still read, but
    // without the 万 and 億 joining, the day words and the sound changes that depend on the value.
    qint64 value = plainNumber && digits.size() <= 16 ? digits.toLongLong() : -1;
    // 3万5000, 1億.
    if (value >= 0 && i < text.size() && (text[i] == u'万' || text[i] == u'億')) {
        const qint64 unit = text[i] == u'万' ? 10000 : 100000000;
        qsizetype j = i + 1;
        QString rest;
        while (j < text.size() && isDigit(text[j]) && rest.size() < 8)
            rest += text[j++];
        const qint64 restValue = rest.isEmpty() ? 0 : rest.toLongLong();
        // The parts join only if they cannot overlap: "3万5000" becomes 3 * 10000 + 5000 = 35000.
        // In "3万50000" the rest is not below the unit, so the number stays 3 and 万 is left in the
        // text.
        if (value < 10000 && restValue < unit) {
            value = value * unit + restValue;
            digits = QString::number(value);
            i = j;
        }
    }
    QString s = readDigits(digits);
    // A decimal part is read digit by digit: 1.5 → いってんご.
    if (i + 1 < text.size() && text[i] == QLatin1Char('.') && isDigit(text[i + 1])) {
        // The last word shortens before てん as it does before a hard counter: 8.2 is はってんに and 10.5
        // is じゅってんご.
        if (value >= 0 && value % 10 == 1 && endsWith(s, u"いち"))
            replaceTail(s, u"いち", u"いっ");
        else if (value >= 0 && value % 10 == 8 && endsWith(s, u"はち"))
            replaceTail(s, u"はち", u"はっ");
        else if (value >= 0 && value % 10 == 0 && value % 100 != 0 && endsWith(s, u"じゅう"))
            replaceTail(s, u"じゅう", u"じゅっ");
        s += QStringView(u"てん");
        ++i;
        QString frac;
        while (i < text.size() && isDigit(text[i]))
            frac += text[i++];
        s += digitByDigit(frac);
        *length = i - pos;
        return s;
    }
    if (value > 0 && i < text.size() && text[i] == u'日') {
        *length = i + 1 - pos;
        // Looks back at the source text, not the output, so 月 is still seen after an earlier call
        // has consumed it: the 1日 of "4月1日" is a date.
        return dayReading(value, pos > 0 && text[pos - 1] == u'月');
    }
    for (const Counter& c : kCounters) {
        const QString ct = QString::fromUtf16(c.text);
        if (text.mid(i, ct.size()) == ct) {
            // "m" and "km" only as units, not as the start of a word.
            if (ct.front().isLetter() && ct.front().unicode() < 0x80 &&
                i + ct.size() < text.size() && text[i + ct.size()].isLetter())
                continue;
            // The first fitting counter ends the search, and its characters count as consumed:
            // "8階" gives はっかい with a length of 2. With no match the bare number is returned.
            s = withCounter(s, value, c);
            i += ct.size();
            break;
        }
    }
    *length = i - pos;
    return s;
}

// Returns decimal digits, not a reading: 二百三十 gives "230". The length stays 0 on every refusal and
// is set just before the successful return.
QString kanjiNumeralAt(const QString& text, qsizetype pos, qsizetype* length) {
    *length = 0;
    // A character's position in this string is its value; indexOf gives -1 for any other
    // character.
    static const QString digitsK = QStringLiteral("〇一二三四五六七八九");
    auto digitK = [&](QChar c) { return static_cast<int>(digitsK.indexOf(c)); };
    auto smallUnit = [](QChar c) {
        return c == u'十' ? 10 : c == u'百' ? 100 : c == u'千' ? 1000 : 0;
    };
    auto bigUnit = [](QChar c) -> qint64 {
        return c == u'万' ? 10000 : c == u'億' ? 100000000 : 0;
    };
    qsizetype end = pos;
    bool strong = false;
    while (end < text.size() && end - pos < 24) {
        const QChar c = text[end];
        if (digitK(c) < 0 && !smallUnit(c) && !bigUnit(c))
            break;
        // 十 is not enough to mark a number by itself, so 二十 is refused unless a counter follows.
        if (c == u'百' || c == u'千' || bigUnit(c))
            strong = true;
        ++end;
    }
    // 一丁目, 三番, 九時: a numeral before one of these counters is a number
    // whatever its length. 分 is left out (十分 is also "enough").
    static const QString counters[] = {
        QStringLiteral("丁目"), QStringLiteral("番"), QStringLiteral("号"), QStringLiteral("円"),
        QStringLiteral("階"),   QStringLiteral("時"), QStringLiteral("月"), QStringLiteral("人"),
        QStringLiteral("本"),   QStringLiteral("回"), QStringLiteral("区")};
    bool counted = false;
    for (const QString& c : counters)
        counted = counted || QStringView(text).mid(end, c.size()) == c;
    // Accepts a numeral before a listed counter, or one of two or more characters with a large
    // unit: 三番, 二十人 and 三百 pass; a lone 百 or 三 does not.
    if (end == pos || (!counted && (end - pos < 2 || !strong)))
        return {};
    // `group` collects the part below the next 万 or 億, and `total` the finished parts. For 三百二十万五
    // the group reaches 300 + 20, 万 moves 3200000 to the total, and the waiting 五 is added at the
    // end: 3200005.
    qint64 total = 0, group = 0;
    int pending = -1; // a digit waiting for its unit
    for (qsizetype i = pos; i < end; ++i) {
        const QChar c = text[i];
        if (const int d = digitK(c); d >= 0) {
            if (pending >= 0)
                return {}; // 二〇: digits in a row are not this kind of number
            pending = d;
        } else if (const int u = smallUnit(c)) {
            // A unit with no digit before it counts once: 百 is 100.
            group += (pending < 0 ? 1 : pending) * u;
            pending = -1;
        } else {
            const qint64 big = bigUnit(c);
            group += pending < 0 ? 0 : pending;
            // Lets 万 or 億 stand without a multiplier, as one of that unit.
            if (group == 0)
                group = 1;
            total += group * big;
            group = 0;
            pending = -1;
        }
    }
    // Whatever follows the last large unit, and a final digit with no unit, are still outside the
    // total here.
    total += group + (pending < 0 ? 0 : pending);
    *length = end - pos;
    return QString::number(total);
}

QString readNumbersIn(const QString& text) {
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype len = 0;
        const QString r = readAt(text, i, &len);
        // Each turn moves on by at least one character, so the loop ends. "4月1日" takes two calls,
        // しがつ and ついたち; text without digits is copied as it is.
        if (len > 0) {
            out += r;
            i += len;
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace NumberReading

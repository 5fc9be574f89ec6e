/*
 * Turns a ticket text with placeholders into a list of items and prints that list for the fields
 * of one ticket. Compiling splits the text into literal runs and placeholders and checks each
 * format against the tables below; expanding walks the items in order and joins what each one
 * prints. The date and time helpers read the raw field text, then write it in the chosen format,
 * with the era functions serving the Japanese calendar. Later steps rely on the compile check: the
 * last return of each helper and the digit test assume a format found in its table.
 */
#include "ticket/TicketTemplate.h"

#include "fare/Ports.h"

#include <algorithm>
#include <array>

namespace {

struct Era {
    int year, month, day; // first day of the era
    const char16_t* name;
    char initial;
};

// Newest first, so the first era that began on or before a day is its era.
constexpr std::array<Era, 5> kEras{{
    {2019, 5, 1, u"令和", 'R'},
    {1989, 1, 8, u"平成", 'H'},
    {1926, 12, 25, u"昭和", 'S'},
    {1912, 7, 30, u"大正", 'T'},
    {1868, 10, 23, u"明治", 'M'},
}};

// Returns null for a day before the oldest entry, so callers need a western form to fall back on.
// 1989-01-07 misses the 1989 entry by one day and falls to the one that starts in 1926.
const Era* eraOf(QDate d) {
    for (const Era& e : kEras)
        if (d >= QDate(e.year, e.month, e.day))
            return &e;
    return nullptr;
}

QString two(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// The sign is written apart from the padded digits, because zero padding in arg() may land before
// a minus sign. With pad 3, -5 gives "-005", one character more than the padding. The 64-bit
// parameter lets the lowest 32-bit value be negated without overflow.
QString number(qint64 v, int pad) {
    if (v < 0)
        return QLatin1Char('-') + QStringLiteral("%1").arg(-v, pad, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(v, pad, 10, QLatin1Char('0'));
}

struct FormatSpec {
    const char* name;
    bool digits; // yields digits only
};

// The empty name stands for a placeholder without a format. It is not digits only, since it prints
// slashes or, for a date that cannot be read, the raw text. A format added here also needs its
// branch in dateText, or it would print as "era.".
constexpr std::array<FormatSpec, 8> kDateFormats{{
    {"", false},
    {"ymd", true},
    {"yymmdd", true},
    {"mmdd", true},
    {"md", false},
    {"era", false},
    {"era.", false},
    {"yyyy/mm/dd", false},
}};
// A format added here needs its branch in timeText, whose last return serves "hhmmss".
constexpr std::array<FormatSpec, 5> kTimeFormats{{
    {"", false},
    {"hm", false},
    {"hhmm", true},
    {"hhmmss", true},
    {"hh:mm:ss", false},
}};

// Matches the whole name, case included; null means the format is unknown.
template <std::size_t N>
const FormatSpec* findFormat(const std::array<FormatSpec, N>& table, const QString& f) {
    for (const FormatSpec& s : table)
        if (f == QLatin1String(s.name))
            return &s;
    return nullptr;
}

// Text that is no date is passed through unchanged when no format was asked for, and prints
// nothing otherwise, so a digit format never lets foreign characters through.
QString dateText(const QString& raw, const QString& format) {
    const std::optional<QDate> d = parseTicketDate(raw);
    if (!d)
        return format.isEmpty() ? raw : QString();
    if (format.isEmpty() || format == QLatin1String("yyyy/mm/dd"))
        return QStringLiteral("%1/%2/%3").arg(d->year()).arg(two(d->month()), two(d->day()));
    if (format == QLatin1String("ymd"))
        return number(d->year(), 4) + two(d->month()) + two(d->day());
    if (format == QLatin1String("yymmdd"))
        return two(d->year() % 100) + two(d->month()) + two(d->day());
    if (format == QLatin1String("mmdd"))
        return two(d->month()) + two(d->day());
    if (format == QLatin1String("md"))
        return QStringLiteral("%1月%2日").arg(d->month()).arg(d->day());
    if (format == QLatin1String("era"))
        return eraDate(*d);
    return eraDateShort(*d);
}

QString timeText(const QString& raw, const QString& format) {
    const std::optional<QTime> t = parseTicketTime(raw);
    if (!t)
        return format.isEmpty() ? raw : QString();
    if (format.isEmpty() || format == QLatin1String("hh:mm:ss"))
        return t->toString(QStringLiteral("HH:mm:ss"));
    if (format == QLatin1String("hm"))
        return t->toString(QStringLiteral("HH:mm"));
    if (format == QLatin1String("hhmm"))
        return t->toString(QStringLiteral("HHmm"));
    return t->toString(QStringLiteral("HHmmss"));
}

} // namespace

// A default QDate is invalid, so text in neither form, and a day that does not exist such as
// 2023/02/29, both end at the same check below.
std::optional<QDate> parseTicketDate(const QString& text) {
    const QString t = text.trimmed();
    QDate d;
    if (t.size() == 10 && t[2] == QLatin1Char('-') && t[5] == QLatin1Char('-'))
        d = QDate::fromString(t, kTicketDateFormat);
    else if (t.count(QLatin1Char('/')) == 2) {
        const QStringList p = t.split(QLatin1Char('/'));
        bool okY = false, okM = false, okD = false;
        const int y = p[0].toInt(&okY), m = p[1].toInt(&okM), day = p[2].toInt(&okD);
        // Month and day need two characters each: "2024/05/01" is read, "2024/5/1" is not.
        if (okY && okM && okD && p[1].size() == 2 && p[2].size() == 2 && y > 0 && y <= 9999)
            d = QDate(y, m, day);
    }
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> parseTicketTime(const QString& text) {
    const QTime t = QTime::fromString(text.trimmed(), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        return std::nullopt;
    return t;
}

QString eraDate(QDate d) {
    const Era* e = eraOf(d);
    if (!e)
        return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
    // The era's first calendar year counts as year 1, however short it was: 2026 gives 2026 - 2019
    // + 1 = 8, and 1989-01-07 is still year 64 of the era before.
    const int y = d.year() - e->year + 1;
    const QString year = y == 1 ? QStringLiteral("元") : QString::number(y);
    return QStringLiteral("%1%2年%3月%4日")
        .arg(QString::fromUtf16(e->name), year)
        .arg(d.month())
        .arg(d.day());
}

// Unlike eraDate, year 1 stays a number and month and day are padded: 2019-05-01 gives "R1.05.01".
QString eraDateShort(QDate d) {
    const Era* e = eraOf(d);
    if (!e)
        return QStringLiteral("%1.%2.%3").arg(d.year()).arg(two(d.month()), two(d.day()));
    return QStringLiteral("%1%2.%3.%4")
        .arg(QLatin1Char(e->initial))
        .arg(d.year() - e->year + 1)
        .arg(two(d.month()), two(d.day()));
}

// One pass over the text: plain characters gather in `literal` until a placeholder or the end
// flushes them into an item. Empty text compiles to a template without items.
std::optional<TicketTemplate> TicketTemplate::compile(const QString& text, QString* error,
                                                      int* column) {
    TicketTemplate t;
    QString literal;
    auto fail = [&](int col, const QString& why) -> std::optional<TicketTemplate> {
        if (error)
            *error = why;
        if (column)
            *column = col;
        return std::nullopt;
    };
    // An empty run adds no item, so adjacent placeholders stay adjacent.
    auto flush = [&] {
        if (!literal.isEmpty()) {
            t.items_.push_back(Item{Source::Literal, literal, {}, 0});
            literal.clear();
        }
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Doubled braces print as one, so "{{a}}" gives "{a}".
        if (c == QLatin1Char('}')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
                literal += c;
                ++i;
                continue;
            }
            return fail(i, QStringLiteral("a lone '}' (write '}}' for the character)"));
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        const int close = text.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0)
            return fail(i, QStringLiteral("a '{' without its '}'"));
        const QString body = text.mid(i + 1, close - i - 1);
        // Only the first colon separates name and format, which keeps "hh:mm:ss" whole in
        // "{time:hh:mm:ss}".
        const int colon = body.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? body : body.left(colon);
        const QString format = colon < 0 ? QString() : body.mid(colon + 1);
        Item item;
        item.format = format;
        if (name == QLatin1String("stop"))
            item.source = Source::Stop;
        else if (name == QLatin1String("ticket"))
            item.source = Source::Ticket;
        else if (name == QLatin1String("index"))
            item.source = Source::Index;
        else if (name == QLatin1String("route"))
            item.source = Source::Route;
        else if (name == QLatin1String("date"))
            item.source = Source::Date;
        else if (name == QLatin1String("time"))
            item.source = Source::Time;
        else if (name == QLatin1String("company"))
            item.source = Source::Company;
        else if (name == QLatin1String("companyno"))
            item.source = Source::CompanyNo;
        else
            return fail(i, QStringLiteral("unknown placeholder {%1}").arg(name));

        switch (item.source) {
        case Source::Ticket:
        case Source::Index:
        case Source::Route:
        case Source::CompanyNo:
            if (!format.isEmpty()) {
                bool ok = false;
                const int pad = format.toInt(&ok);
                // The first-character test refuses a sign such as "+3", which toInt would accept.
                // "03" passes as 3, "10" fails the range and "003" the length.
                if (!ok || pad < 1 || pad > 9 || format.size() > 2 || !format[0].isDigit())
                    return fail(i, QStringLiteral("{%1:%2}: the padding must be 1 to 9 digits")
                                       .arg(name, format));
                item.pad = pad;
            }
            break;
        case Source::Date:
            if (!findFormat(kDateFormats, format))
                return fail(i, QStringLiteral("{date:%1}: unknown date format").arg(format));
            break;
        case Source::Time:
            if (!findFormat(kTimeFormats, format))
                return fail(i, QStringLiteral("{time:%1}: unknown time format").arg(format));
            break;
        default:
            if (!format.isEmpty())
                return fail(i, QStringLiteral("{%1} takes no format").arg(name));
        }
        // The text before the placeholder must go in first, or the items would print out of order.
        flush();
        t.items_.push_back(item);
        // The loop's own increment then steps past the '}'.
        i = close;
    }
    flush();
    return t;
}

QString TicketTemplate::expand(const TicketFields& f) const {
    QString out;
    for (const Item& it : items_)
        out += expandItem(it, f);
    return out;
}

QString TicketTemplate::expandItem(const Item& it, const TicketFields& f) {
    switch (it.source) {
    case Source::Literal:
        return it.literal;
    case Source::Stop:
        return f.stopName;
    case Source::Ticket:
        return number(f.ticket, it.pad);
    case Source::Index:
        return number(f.index, it.pad);
    case Source::Route:
        return number(f.route, it.pad);
    case Source::Date:
        return dateText(f.dateText, it.format);
    case Source::Time:
        return timeText(f.timeText, it.format);
    case Source::Company:
        // An index outside the plugin's list, such as -1, prints nothing.
        if (f.company >= 0 && f.company < f.companies.size())
            return f.companies.at(f.company);
        return {};
    case Source::CompanyNo:
        // Counted from 1 like {index}, so that 0 can stand for "none
        // chosen" and the number stays digits only for a bar code.
        return number(f.company >= 0 && f.company < f.companies.size() ? f.company + 1 : 0, it.pad);
    }
    return {};
}

// Literals are passed over here; literals() hands them out for a check of their own. Formats are
// looked up without a null test because compile has already found them in the tables.
bool TicketTemplate::placeholdersNumeric() const {
    for (const Item& it : items_) {
        switch (it.source) {
        case Source::Literal:
            break;
        case Source::Ticket:
        case Source::Index:
        case Source::Route:
        case Source::CompanyNo:
            break;
        case Source::Date:
            if (!findFormat(kDateFormats, it.format)->digits)
                return false;
            break;
        case Source::Time:
            if (!findFormat(kTimeFormats, it.format)->digits)
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

qsizetype TicketTemplate::maxChars() const {
    qsizetype n = 0;
    for (const Item& it : items_) {
        switch (it.source) {
        case Source::Literal:
            n += it.literal.size();
            break;
        case Source::Stop:
            n += kMaxStopChars;
            break;
        case Source::Ticket:
        case Source::Index:
            // A padded number may carry a sign on top: pad 9 needs 10 characters, while without
            // padding the 6 of the example decide.
            n += std::max(it.pad + 1, 6); // "-32768"
            break;
        case Source::Route:
            // 11 is the length of "-2147483648".
            n += std::max(it.pad + 1, 11);
            break;
        case Source::CompanyNo:
            // This number is never negative, so no room for a sign is added.
            n += std::max(it.pad, 2);
            break;
        case Source::Date:
            n += kMaxDateChars;
            break;
        case Source::Time:
            n += 8;
            break;
        case Source::Company:
            // Equal to TicketPlugin::kMaxCompanyChars; the two must change together.
            n += 40;
            break;
        }
    }
    return n;
}

// Doubled braces are already single here, as they will print.
QString TicketTemplate::literals() const {
    QString s;
    for (const Item& it : items_)
        if (it.source == Source::Literal)
            s += it.literal;
    return s;
}

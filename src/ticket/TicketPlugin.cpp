/*
 * Turns the bytes of a ticket plugin file into a checked TicketPlugin, or into one error naming
 * line and field. parse() decodes the text, walks its lines by section and stores the [info]
 * numbers at once, but keeps the [draw] lines back until the file is read, since their limits
 * depend on the other sections. Each kept line then passes through attributes(), ElementReader and
 * readElement, and bar codes also through checkBarcodeData. Totals over the whole ticket are
 * checked last. Any step may stop the work by throwing a Failure, which parseTicketPlugin catches.
 */
#include "ticket/TicketPlugin.h"

#include "companion/Cp932.h"
#include "ticket/TicketRenderer.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

#include <functional>

namespace {

const QString kMagic = QStringLiteral("RID860-TICKET");

// Carries the first error out of any depth of the parser, so the functions in between need no
// error results of their own. It must not leave parseTicketPlugin.
struct Failure {
    TicketPluginError e;
};

[[noreturn]] void fail(int line, const QString& field, const QString& message) {
    throw Failure{TicketPluginError{line, field, message}};
}

// Takes an optional minus sign and one to nine ASCII digits. Nine digits always fit an int
// (999999999 is below 2147483647), so the conversion cannot overflow. "-5" and "007" pass; "",
// "-", "+5" and " 5" do not.
std::optional<int> toInt(const QString& s) {
    const int digitsFrom = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (s.size() <= digitsFrom || s.size() - digitsFrom > 9)
        return std::nullopt;
    for (int i = digitsFrom; i < s.size(); ++i)
        if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9'))
            return std::nullopt;
    return s.toInt();
}

// Decodes the file's bytes. Short half-width katakana in code page 932 are
// often valid UTF-8 by chance ("ﾃｽ" is C3 BD, "ý" in UTF-8), so being valid
// UTF-8 is not evidence enough. The text is UTF-8 when it starts with a
// byte-order mark, or when it decodes as UTF-8 throughout and holds at least
// one sequence of three or four bytes (every kana and kanji is one); else it
// is code page 932, and only a text that is not that either but is valid
// UTF-8 (accented Latin letters, say) falls back to UTF-8.
QString decodeText(const QByteArray& raw) {
    if (raw.contains('\0'))
        fail(0, {}, QStringLiteral("not a text file (it holds NUL bytes)"));
    // The mark is cut off before decoding; left in, it would stand in front of the format name
    // that parse() compares on the first line.
    const bool bom = raw.startsWith("\xEF\xBB\xBF");
    const QByteArray bytes = bom ? raw.mid(3) : raw;
    // Stateless makes a sequence cut off at the end of the data count as an error instead of being
    // held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    const bool validUtf8 = !utf8.hasError();
    // In valid UTF-8 a byte of E0 or above can only be the first of a three- or four-byte
    // sequence: two-byte ones begin with at most DF, and following bytes end at BF. The result
    // therefore means something only together with validUtf8.
    const bool longSequence =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) >= 0xE0; });
    if (bom && !validUtf8) {
        fail(0, {},
             QStringLiteral("the text begins with a UTF-8 byte-order mark but is not UTF-8"));
    }
    if (bom || (validUtf8 && longSequence))
        return asUtf8;
    Cp932::Error err;
    const std::optional<QString> cp = Cp932::decode(bytes, &err);
    if (cp)
        return *cp;
    if (validUtf8)
        return asUtf8;
    const int line = int(bytes.left(err.offset).count('\n')) + 1;
    fail(line, {}, QStringLiteral("the text is neither UTF-8 nor code page 932"));
}

// key=value pairs after the element's kind; values bare or in double quotes
// with \" and \\ as the only escapes.
QHash<QString, QString> attributes(const QString& rest, int line) {
    // A single left-to-right scan, in which i is always the next unread character. For example,
    // x=10 text="a b" gives x the value 10 and text the value a b.
    QHash<QString, QString> out;
    int i = 0;
    const int n = int(rest.size());
    while (true) {
        while (i < n && rest[i].isSpace())
            ++i;
        if (i >= n)
            break;
        const int keyStart = i;
        while (i < n && rest[i] != QLatin1Char('=') && !rest[i].isSpace())
            ++i;
        const QString key = rest.mid(keyStart, i - keyStart);
        // The key ends at '=' or at a space, so "x =5" fails with the key x.
        if (i >= n || rest[i] != QLatin1Char('='))
            fail(line, key, QStringLiteral("expected key=value"));
        ++i;
        QString value;
        if (i < n && rest[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = rest[i++];
                if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (c == QLatin1Char('\\')) {
                    if (i >= n || (rest[i] != QLatin1Char('"') && rest[i] != QLatin1Char('\\')))
                        fail(line, key,
                             QStringLiteral("only \\\" and \\\\ may follow a backslash"));
                    value += rest[i++];
                    continue;
                }
                value += c;
            }
            if (!closed)
                fail(line, key, QStringLiteral("the quoted value has no closing quote"));
            // Without this, text="a"x=1 would be read as two attributes run together.
            if (i < n && !rest[i].isSpace())
                fail(line, key, QStringLiteral("a space must follow the closing quote"));
        } else {
            const int valueStart = i;
            while (i < n && !rest[i].isSpace())
                ++i;
            // A bare value may be empty: "x=" stores an empty string, which integer() later
            // refuses as not a whole number.
            value = rest.mid(valueStart, i - valueStart);
            if (value.contains(QLatin1Char('"')))
                fail(line, key, QStringLiteral("a stray quote"));
        }
        // Reached by input such as "=5", where the key scan stops at once.
        if (key.isEmpty())
            fail(line, {}, QStringLiteral("an attribute without a name"));
        if (out.contains(key))
            fail(line, key, QStringLiteral("given twice"));
        out.insert(key, value);
    }
    return out;
}

// Hands out the attributes of one drawing line, removing each as it is read. What remains at
// finish() is unknown to the element, so readElement must read everything the kind accepts before
// calling it, and a key can be read only once.
class ElementReader {
public:
    ElementReader(QHash<QString, QString> attrs, int line) : a_(std::move(attrs)), line_(line) {}

    bool has(const char* key) const { return a_.contains(QLatin1String(key)); }

    QString take(const char* key) {
        const QString k = QLatin1String(key);
        if (!a_.contains(k))
            fail(line_, k, QStringLiteral("missing"));
        return a_.take(k);
    }

    // Both limits are inclusive. The default is returned unchecked, so a caller must pass one that
    // makes sense without the range test.
    int integer(const char* key, int lo, int hi, std::optional<int> dflt = std::nullopt) {
        if (!has(key)) {
            if (dflt)
                return *dflt;
            // Called for its failure: the key is known to be absent, so this throws "missing" and
            // the code below is not reached.
            take(key);
        }
        const QString v = take(key);
        const std::optional<int> n = toInt(v);
        if (!n)
            fail(line_, QLatin1String(key), QStringLiteral("'%1' is not a whole number").arg(v));
        if (*n < lo || *n > hi)
            fail(line_, QLatin1String(key),
                 QStringLiteral("%1 is outside %2 to %3").arg(*n).arg(lo).arg(hi));
        return *n;
    }

    // An absent key gives the default, but a word that is not in the list is an error that names
    // the accepted ones. Two words may stand for the same value, as nw7 and codabar do.
    template <typename E>
    E choice(const char* key, std::initializer_list<std::pair<const char*, E>> options, E dflt) {
        if (!has(key))
            return dflt;
        const QString v = take(key);
        QStringList names;
        for (const auto& [name, value] : options) {
            if (v == QLatin1String(name))
                return value;
            names << QLatin1String(name);
        }
        fail(line_, QLatin1String(key),
             QStringLiteral("'%1' is not one of %2").arg(v, names.join(QStringLiteral(", "))));
    }

    QColor colour(const char* key, QColor dflt) {
        if (!has(key))
            return dflt;
        const QString v = take(key);
        static const QHash<QString, QColor> named{
            {QStringLiteral("black"), Qt::black},
            {QStringLiteral("white"), Qt::white},
            {QStringLiteral("red"), Qt::red},
            {QStringLiteral("blue"), Qt::blue},
        };
        if (named.contains(v))
            return named.value(v);
        // The form is checked by hand because QColor also takes other notations, such as #RGB and
        // many colour names. "#1a2B3c" passes; "#fff" fails on its length.
        bool ok = v.size() == 7 && v[0] == QLatin1Char('#');
        for (int i = 1; ok && i < 7; ++i)
            ok = QStringLiteral("0123456789abcdefABCDEF").contains(v[i]);
        if (!ok)
            fail(line_, QLatin1String(key),
                 QStringLiteral("'%1' is not #RRGGBB, black, white, red or blue").arg(v));
        return QColor(v);
    }

    TicketTemplate templ(const char* key) {
        const QString v = take(key);
        QString why;
        int col = 0;
        std::optional<TicketTemplate> t = TicketTemplate::compile(v, &why, &col);
        // The compiler's column counts from 0 and the message from 1.
        if (!t)
            fail(line_, QLatin1String(key),
                 QStringLiteral("%1 (at character %2)").arg(why).arg(col + 1));
        return *t;
    }

    // Everything given must have been understood.
    void finish() {
        if (!a_.isEmpty()) {
            QStringList keys = a_.keys();
            // A hash has no fixed order; sorting makes the same file name the same attribute each
            // time.
            keys.sort();
            fail(line_, keys.first(), QStringLiteral("unknown attribute"));
        }
    }

    int line() const { return line_; }

private:
    QHash<QString, QString> a_;
    int line_;
};

// The values a plugin says its bar codes are read with: routes 1 to
// maxroute, tickets and stop positions stopmin to stopmax, companies by their
// number. The longest and the shortest data come from the ends of these ranges
// (a larger number never has fewer digits; dates and times have fixed widths).
struct BarcodeRanges {
    TicketFields shortest, longest;
};

BarcodeRanges barcodeRanges(const std::array<qint32, 14>& fields, const QStringList& companies) {
    BarcodeRanges r;
    for (TicketFields* f : {&r.shortest, &r.longest}) {
        // Any date and time would do, as only their widths matter for the length of the data.
        f->dateText = QStringLiteral("12-31-2008");
        f->timeText = QStringLiteral("23:59:59");
        f->companies = companies;
    }
    r.shortest.route = 1;
    // maxroute may be given as 0, while routes start at 1; the range then shrinks to the single
    // route 1.
    r.longest.route = std::max(fields[9], 1);
    // The casts lose nothing, since kInfoKeys limits both stop numbers to 9999.
    r.shortest.ticket = r.shortest.index = qint16(fields[11]);
    r.longest.ticket = r.longest.index = qint16(fields[12]);
    // Without company names both ends are -1, so {companyno} has the same value in the shortest
    // and the longest data.
    r.shortest.company = -1;
    r.longest.company = qint16(companies.size() - 1);
    return r;
}

// Code 128 packs pairs of digits into one symbol, so a number with fewer
// digits can make a wider code (three digits take three symbols, four take
// two). Only where the digits fall counts, not which they are: every mix of
// the numbers' lengths is encoded, up to a few hundred mixes; beyond that
// each character is counted as a symbol of its own, which no encoding exceeds.
int widestCode128(const TicketTemplate& t, const BarcodeRanges& ranges) {
    std::vector<QStringList> choices;
    qint64 mixes = 1;
    int longestChars = 0;
    // Lists for each item the texts it can contribute, one per possible length. An item going from
    // 1 to 120 gives "0", "00" and "000"; one that expands the same at both ends, such as a
    // literal, keeps its real text, because there the characters themselves count.
    for (const TicketTemplate::Item& it : t.items()) {
        const QString lo = TicketTemplate::expandItem(it, ranges.shortest);
        const QString hi = TicketTemplate::expandItem(it, ranges.longest);
        QStringList c;
        for (qsizetype n = std::min(lo.size(), hi.size()); n <= std::max(lo.size(), hi.size()); ++n)
            c << (lo == hi ? hi : QString(n, QLatin1Char('0')));
        c.removeDuplicates();
        mixes *= c.size();
        longestChars += int(std::max(lo.size(), hi.size()));
        choices.push_back(c);
    }
    // The start and check symbols take 11 modules each, which with the 13 of the stop makes 35.
    // Ten characters give at most 145 modules.
    const int allOneSet = 11 * longestChars + 35; // start, data, check, 13-module stop
    if (mixes > 256)
        return allOneSet;
    int widest = 0;
    // Reads m as a number whose digits are the choices, the first item changing fastest. With 3
    // and 2 choices there are 6 mixes, and m = 4 takes choice 1 of the first item (4 % 3) and
    // choice 1 of the second (4 / 3 = 1).
    for (qint64 m = 0; m < mixes; ++m) {
        QString data;
        qint64 rest = m;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            data += choices[i][int(rest % choices[i].size())];
            rest /= choices[i].size();
        }
        // A mix that cannot be encoded is passed over. If none can be, the result is 0, and the
        // caller's max() keeps the width of the longest data.
        if (const auto bars = encodeBarcode(TicketElement::Symbology::Code128, data.toLatin1()))
            widest = std::max(widest, int(bars->size()));
    }
    return widest;
}

// Refuses at load time a bar code that could not be read or would not fit, so drawing need not
// meet one. The content is tested first, then the rules of the symbology, then the width, and the
// first failure ends the check.
void checkBarcodeData(const TicketElement& e, int line, const BarcodeRanges& ranges,
                      int surfaceWidth) {
    const QString lit = e.text.literals();
    auto bad = [&](const QString& why) { fail(line, QStringLiteral("data"), why); };
    if (!e.text.placeholdersNumeric())
        bad(QStringLiteral("bar code data may use only number placeholders ({ticket}, {index}, "
                           "{route}, {companyno}, {date:ymd|yymmdd|mmdd}, "
                           "{time:hhmm|hhmmss})"));
    // Must stay ahead of the NW-7 case, whose items.front() and items.back() need at least one
    // item.
    if (e.text.items().empty())
        bad(QStringLiteral("empty bar code data"));
    // Checking the literals is enough, because the placeholders were shown above to yield numbers
    // only.
    auto onlyFrom = [&](const QString& allowed, const char* what) {
        for (QChar c : lit)
            if (!allowed.contains(c))
                bad(QStringLiteral("'%1' cannot be written in %2").arg(c).arg(QLatin1String(what)));
    };
    // The minimum lengths below are tested on the shortest data, the width on the longest: a code
    // must be readable and fit for each value that [info] allows.
    const QString shortest = e.text.expand(ranges.shortest);
    const QString longest = e.text.expand(ranges.longest);
    using S = TicketElement::Symbology;
    switch (e.symbology) {
    case S::Codabar: {
        const auto& items = e.text.items();
        const QString ends = QStringLiteral("ABCD");
        auto isEnd = [&](const TicketTemplate::Item& it, bool first) {
            return it.source == TicketTemplate::Source::Literal &&
                   ends.contains(first ? it.literal.front() : it.literal.back());
        };
        // A lone "A" passes as both the first and the last letter; the length test below refuses
        // it.
        if (!isEnd(items.front(), true) || !isEnd(items.back(), false))
            bad(QStringLiteral("NW-7 data must begin and end with a start/stop letter A to D"));
        // The letters A to D are let through at any position at this point, and the loop that
        // follows narrows them to the two ends: A12B34C fails on its B.
        onlyFrom(QStringLiteral("0123456789-$:/.+ABCD"), "NW-7");
        // A start/stop letter inside the data ends the code there for a reader.
        for (qsizetype i = 1; i + 1 < longest.size(); ++i)
            if (ends.contains(longest[i]))
                bad(QStringLiteral("NW-7 takes the letters A to D only as the first and the last "
                                   "character, not '%1' inside")
                        .arg(longest[i]));
        // Readers take no NW-7 code of fewer than four characters, and resolve
        // none whose narrow bar is a single pixel.
        if (shortest.size() < 4)
            bad(QStringLiteral("NW-7 data of %1 characters is too short to be read (4 at least, "
                               "start and stop letters counted)")
                    .arg(shortest.size()));
        if (e.module < 2)
            fail(line, QStringLiteral("module"),
                 QStringLiteral("NW-7 needs a module of 2 pixels or more to be read"));
        break;
    }
    case S::Itf:
        onlyFrom(QStringLiteral("0123456789"), "ITF");
        // ITF's short codes are easily misread from a part of a longer one, so
        // readers refuse fewer than six digits.
        if (shortest.size() < 6)
            bad(QStringLiteral("ITF data of %1 digits is too short to be read (6 at least)")
                    .arg(shortest.size()));
        break;
    case S::Code39:
        onlyFrom(QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%"), "Code 39");
        break;
    case S::Code128:
        for (QChar c : lit)
            if (c.unicode() < 0x20 || c.unicode() > 0x7E)
                bad(QStringLiteral("Code 128 data takes printable ASCII only"));
        break;
    }

    // The widest code these values give, with its quiet zones, must lie on
    // the ticket: a code cut at the edge is no code.
    QString why;
    // The result holds one entry per module, so its size is the width of the code in modules.
    const std::optional<std::vector<bool>> bars =
        encodeBarcode(e.symbology, longest.toLatin1(), &why);
    if (!bars)
        bad(QStringLiteral("'%1' cannot be encoded: %2").arg(longest, why));
    int modules = int(bars->size());
    // The longest data is not always the widest in Code 128, so the other lengths are tried as
    // well.
    if (e.symbology == S::Code128)
        modules = std::max(modules, widestCode128(e.text, ranges));
    // For example, with quiet zones of 20 pixels, a module of 2, 100 modules and x = 10, the code
    // spans -10 to 230, which is 240 pixels.
    const int quiet = TicketElement::kQuietModules * e.module;
    const int spanLeft = e.x - quiet;
    const int spanRight = e.x + modules * e.module + quiet;
    // No x can help when the span itself is too wide, so the data is blamed. Once it passes,
    // moving the code is enough, and the next test blames x.
    if (spanRight - spanLeft > surfaceWidth)
        bad(QStringLiteral("for the values of [info] (the longest '%1') the bar code takes up "
                           "to %2 pixels with its quiet zones, more than the ticket's width %3")
                .arg(longest)
                .arg(spanRight - spanLeft)
                .arg(surfaceWidth));
    // The code of 240 pixels spanning -10 to 230 fits a ticket of 300, but not at x = 10. The
    // message then offers x from 20 to 300 - (230 - 10) = 80, where the right end falls exactly on
    // 300.
    if (spanLeft < 0 || spanRight > surfaceWidth)
        fail(line, QStringLiteral("x"),
             QStringLiteral("the bar code with its quiet zones spans %1 to %2, outside the "
                            "ticket's 0 to %3 (x from %4 to %5 fits '%6')")
                 .arg(spanLeft)
                 .arg(spanRight)
                 .arg(surfaceWidth)
                 .arg(quiet)
                 .arg(surfaceWidth - (spanRight - e.x))
                 .arg(longest));
}

// Builds one element from its attributes. Its limits come from the ticket's size, so [info] must
// have been checked before. A kind's attributes are all read here, since finish() rejects what is
// left over.
TicketElement readElement(const QString& kind, ElementReader& r, int width, int height,
                          const BarcodeRanges& ranges) {
    TicketElement e;
    // Kept in the element so that the cost check in parse() can still name the line after all
    // elements are read.
    e.line = r.line();
    const int wx = width, hy = height;
    if (kind == QLatin1String("text")) {
        e.kind = TicketElement::Kind::Text;
        e.x = r.integer("x", 0, wx);
        e.y = r.integer("y", 0, hy);
        e.size = r.integer("size", 6, 200, 12);
        e.bold = r.integer("bold", 0, 1, 0) == 1;
        using A = TicketElement::Align;
        e.align = r.choice<A>(
            "align", {{"left", A::Left}, {"center", A::Center}, {"right", A::Right}}, A::Left);
        using F = TicketElement::Font;
        e.font = r.choice<F>(
            "font", {{"gothic", F::Gothic}, {"mincho", F::Mincho}, {"pgothic", F::PGothic}},
            F::Gothic);
        e.colour = r.colour("color", Qt::black);
        e.text = r.templ("text");
    } else if (kind == QLatin1String("line")) {
        e.kind = TicketElement::Kind::Line;
        e.x = r.integer("x1", 0, wx);
        e.y = r.integer("y1", 0, hy);
        e.x2 = r.integer("x2", 0, wx);
        e.y2 = r.integer("y2", 0, hy);
        e.penWidth = r.integer("width", 1, 20, 1);
        e.colour = r.colour("color", Qt::black);
    } else if (kind == QLatin1String("box")) {
        e.kind = TicketElement::Kind::Box;
        e.x = r.integer("x", 0, wx - 1);
        e.y = r.integer("y", 0, hy - 1);
        // The limit depends on x, so x must be read first. On a ticket 200 wide, x = 150 allows w
        // from 1 to 50. This is also why x stops at width - 1 for a box, while a text or line may
        // go up to width.
        e.w = r.integer("w", 1, wx - e.x);
        e.h = r.integer("h", 1, hy - e.y);
        e.penWidth = r.integer("width", 0, 20, 1);
        e.colour = r.colour("color", Qt::black);
        // fill is set only when given, which keeps a box without it apart from one filled white;
        // the default passed to colour() is never used.
        if (r.has("fill"))
            e.fill = r.colour("fill", Qt::white);
    } else if (kind == QLatin1String("barcode")) {
        e.kind = TicketElement::Kind::Barcode;
        using S = TicketElement::Symbology;
        e.symbology = r.choice<S>("type",
                                  {{"nw7", S::Codabar},
                                   {"codabar", S::Codabar},
                                   {"itf", S::Itf},
                                   {"code39", S::Code39},
                                   {"code128", S::Code128}},
                                  S::Codabar);
        e.x = r.integer("x", 0, wx - 1);
        e.y = r.integer("y", 0, hy - 1);
        e.h = r.integer("h", 4, hy - e.y);
        e.module = r.integer("module", 1, 8, 2);
        e.text = r.templ("data");
        // Needs symbology, x, module and text, so it comes after they are all read.
        checkBarcodeData(e, r.line(), ranges, width);
    } else {
        fail(r.line(), kind, QStringLiteral("unknown element (text, line, box or barcode)"));
    }
    r.finish();
    return e;
}

// One key allowed in [info], with the place its number is stored and its inclusive limits.
struct InfoKey {
    const char* name;
    int field; // 0-based index into fields
    int lo, hi;
    bool required;
};

// Each index must appear only once, because parse() detects a repeated key by its index. Index 13
// has no key: parse() fills it with the number of companies. Raising the stop limits past 32767
// would break the qint16 casts in barcodeRanges.
constexpr std::array<InfoKey, 12> kInfoKeys{{
    {"width", 1, 1, TicketPlugin::kMaxSize, true},
    {"height", 2, 1, TicketPlugin::kMaxSize, true},
    {"date", 3, 0, 1, false},
    {"time", 4, 0, 1, false},
    {"route", 5, 0, 1, false},
    {"stop", 6, 0, 1, false},
    {"barcode", 7, 0, 1, false},
    {"barcodes", 8, 0, TicketPlugin::kMaxBarcodes, false},
    {"maxroute", 9, 0, 999999, false},
    {"serial", 10, 0, 1, false},
    {"stopmin", 11, 0, 9999, false},
    {"stopmax", 12, 0, 9999, false},
}};

TicketPlugin parse(const QByteArray& bytes) {
    // Repeated here although readPluginFile has its own limit, because parseTicketPlugin takes
    // bytes from any caller.
    if (bytes.size() > TicketPlugin::kMaxFileBytes)
        fail(0, {}, QStringLiteral("larger than %1 bytes").arg(TicketPlugin::kMaxFileBytes));
    QString text = decodeText(bytes);
    // Only whole CR LF pairs become line ends; a carriage return left in a later line is refused
    // in the loop.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));

    const QString first = lines.value(0).trimmed();
    const QStringList head = first.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (head.size() != 2 || head[0] != kMagic)
        fail(1, {},
             QStringLiteral("not a ticket plugin: the first line must read \"%1 %2\"")
                 .arg(kMagic)
                 .arg(TicketPlugin::kFormatVersion));
    // Compared as text, so a version written with a leading zero is refused.
    if (head[1] != QString::number(TicketPlugin::kFormatVersion))
        fail(1, {},
             QStringLiteral("format version '%1' is not known (this program reads %2)")
                 .arg(head[1])
                 .arg(TicketPlugin::kFormatVersion));

    TicketPlugin p;
    QString section;
    QStringList seen;
    // Serves three ends: finding repeated keys, finding missing ones, and naming the right line
    // when a later check fails.
    QHash<int, int> infoLine; // field index -> line given on
    int infoSectionLine = 0;
    QStringList remarks;
    // A [draw] line put aside until the whole file is read. Sections may come in any order, and an
    // element's limits need the ticket's size, the number ranges and the company names.
    struct Pending {
        QString kind;
        QString rest;
        int line;
    };
    std::vector<Pending> draw;

    // Starts at the second line, since the first was checked above; ln counts from 1 as an editor
    // does.
    for (int i = 1; i < lines.size(); ++i) {
        const int ln = i + 1;
        const QString& raw = lines[i];
        // Stands before the section handling so that remarks are bound by it too.
        if (raw.size() > TicketPlugin::kMaxLineChars)
            fail(ln, {},
                 QStringLiteral("longer than %1 characters").arg(TicketPlugin::kMaxLineChars));
        if (raw.contains(QLatin1Char('\r')))
            fail(ln, {}, QStringLiteral("a carriage return inside the line"));
        const QString t = raw.trimmed();
        static const QStringList known{QStringLiteral("info"), QStringLiteral("remarks"),
                                       QStringLiteral("companies"), QStringLiteral("draw")};
        const bool header = t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
        // Remarks are the author's own text, shown as written: a '#', a
        // bracketed word or an indent there is part of it. Only a known
        // section header ends them.
        if (section == QLatin1String("remarks") &&
            !(header && known.contains(t.mid(1, t.size() - 2)))) {
            remarks << raw;
            continue;
        }
        // Only a '#' at the start of the line makes a comment, so color=#FF0000 further along a
        // [draw] line is kept.
        if (t.startsWith(QLatin1Char('#')))
            continue;
        if (header) {
            section = t.mid(1, t.size() - 2);
            if (!known.contains(section))
                fail(ln, section,
                     QStringLiteral("unknown section (info, remarks, companies, draw)"));
            // Also met from within the remarks: a line there that reads just [info] counts as a
            // header, and fails if that section was already given.
            if (seen.contains(section))
                fail(ln, section, QStringLiteral("the section appears twice"));
            seen << section;
            if (section == QLatin1String("info"))
                infoSectionLine = ln;
            continue;
        }
        if (t.isEmpty())
            continue;
        if (section.isEmpty())
            fail(ln, {}, QStringLiteral("text before the first section"));
        if (section == QLatin1String("info")) {
            const int eq = int(t.indexOf(QLatin1Char('=')));
            if (eq < 0)
                fail(ln, t, QStringLiteral("expected key = value"));
            const QString key = t.left(eq).trimmed();
            const QString value = t.mid(eq + 1).trimmed();
            const InfoKey* k = nullptr;
            for (const InfoKey& c : kInfoKeys)
                if (key == QLatin1String(c.name))
                    k = &c;
            if (!k)
                fail(ln, key, QStringLiteral("unknown field"));
            if (infoLine.contains(k->field))
                fail(ln, key, QStringLiteral("given twice"));
            const std::optional<int> n = toInt(value);
            if (!n)
                fail(ln, key, QStringLiteral("'%1' is not a whole number").arg(value));
            if (*n < k->lo || *n > k->hi)
                fail(ln, key,
                     QStringLiteral("%1 is outside %2 to %3").arg(*n).arg(k->lo).arg(k->hi));
            p.fields[static_cast<std::size_t>(k->field)] = *n;
            infoLine.insert(k->field, ln);
        } else if (section == QLatin1String("companies")) {
            if (p.companies.size() >= TicketPlugin::kMaxCompanies)
                fail(ln, {},
                     QStringLiteral("more than %1 company names").arg(TicketPlugin::kMaxCompanies));
            if (t.size() > TicketPlugin::kMaxCompanyChars)
                fail(ln, {},
                     QStringLiteral("a company name longer than %1 characters")
                         .arg(TicketPlugin::kMaxCompanyChars));
            p.companies << t;
        } else {
            if (int(draw.size()) >= TicketPlugin::kMaxElements)
                fail(ln, {},
                     QStringLiteral("more than %1 drawing elements")
                         .arg(TicketPlugin::kMaxElements));
            // Splits at the first space: "text x=1" gives the kind text and the rest x=1. A line
            // without a space is a kind with no attributes, which readElement then judges.
            const int sp = int(t.indexOf(QLatin1Char(' ')));
            draw.push_back({sp < 0 ? t : t.left(sp), sp < 0 ? QString() : t.mid(sp + 1), ln});
        }
    }
    if (!seen.contains(QStringLiteral("info")))
        fail(0, QStringLiteral("info"), QStringLiteral("the [info] section is missing"));
    // Must run before the elements are read, because width and height bound their coordinates.
    for (const InfoKey& k : kInfoKeys)
        if (k.required && !infoLine.contains(k.field))
            fail(infoSectionLine, QLatin1String(k.name), QStringLiteral("missing"));

    // Equal values are allowed and give a single stop. If stopmin was not written, the error
    // points at the [info] header instead.
    if (p.fields[11] > p.fields[12])
        fail(infoLine.value(11, infoSectionLine), QStringLiteral("stopmin"),
             QStringLiteral("%1 is above stopmax %2").arg(p.fields[11]).arg(p.fields[12]));
    const BarcodeRanges ranges = barcodeRanges(p.fields, p.companies);
    for (const Pending& d : draw) {
        ElementReader r(attributes(d.rest, d.line), d.line);
        p.elements.push_back(readElement(d.kind, r, p.width(), p.height(), ranges));
    }

    // Drawing happens on the window thread at every step: a plugin asking for
    // more than a frame or two of drawing is refused where it passes the bound.
    qint64 area = 0, glyphs = 0;
    // Keeps running totals over the text elements, so the error names the text that passes the
    // bound, not the first or the largest one.
    for (const TicketElement& e : p.elements) {
        if (e.kind != TicketElement::Kind::Text)
            continue;
        const TicketTextCost c = ticketTextCost(e, p.width());
        area += c.area;
        glyphs += c.glyphs;
        if (area > TicketPlugin::kMaxTextArea)
            fail(e.line, QStringLiteral("size"),
                 QStringLiteral("the texts up to here may cover %1 pixels (each its size times "
                                "the width it can fill), more than the %2 a ticket may draw")
                     .arg(area)
                     .arg(TicketPlugin::kMaxTextArea));
        if (glyphs > TicketPlugin::kMaxGlyphs)
            fail(e.line, QStringLiteral("text"),
                 QStringLiteral("the texts up to here may show %1 characters, more than the %2 "
                                "a ticket may draw")
                     .arg(glyphs)
                     .arg(TicketPlugin::kMaxGlyphs));
    }

    // What the plugin claims must agree with what it draws, so that the
    // options page never promises a bar code that is not there.
    int barcodes = 0;
    for (const TicketElement& e : p.elements)
        barcodes += e.kind == TicketElement::Kind::Barcode;
    const int claimed = p.fields[8];
    // The place for errors about the barcode flag: its own line, or the [info] header when the key
    // was left out.
    const int lineOf = infoLine.value(7, infoSectionLine);
    // A flag of 0 contradicts both a drawn bar code and a claimed count; the message gives the
    // larger of the two numbers.
    if (p.fields[7] == 0 && (barcodes > 0 || claimed > 0))
        fail(lineOf, QStringLiteral("barcode"),
             QStringLiteral("0, yet the plugin has %1 bar code(s)")
                 .arg(std::max(barcodes, claimed)));
    // For example, barcode = 1 and barcodes = 2 with one barcode line fails with "says 2, the
    // drawing has 1".
    if (p.fields[7] == 1 && claimed != barcodes)
        fail(infoLine.value(8, lineOf), QStringLiteral("barcodes"),
             QStringLiteral("says %1, the drawing has %2").arg(claimed).arg(barcodes));

    // Blank lines are dropped at both ends of the remarks, while those between paragraphs stay.
    while (!remarks.isEmpty() && remarks.back().trimmed().isEmpty())
        remarks.removeLast();
    while (!remarks.isEmpty() && remarks.front().trimmed().isEmpty())
        remarks.removeFirst();
    p.remarks = remarks.join(QLatin1Char('\n'));
    // Derived from the list rather than read from the file, so the number cannot disagree with the
    // names.
    p.fields[13] = int(p.companies.size());
    return p;
}

} // namespace

// Estimates from the element alone how much a text may cost to draw. The room is the width it can
// fill from its anchor: on a ticket 200 wide, x = 50 leaves 150 when left aligned, 50 when right
// aligned and 100 when centred, as a centred text grows evenly to both sides and the nearer edge
// limits it.
TicketTextCost ticketTextCost(const TicketElement& e, int surfaceWidth) {
    TicketTextCost c;
    switch (e.align) {
    case TicketElement::Align::Left:
        c.room = surfaceWidth - e.x;
        break;
    case TicketElement::Align::Right:
        c.room = e.x;
        break;
    case TicketElement::Align::Center:
        c.room = 2 * std::min(e.x, surfaceWidth - e.x);
        break;
    }
    const qint64 chars = e.text.maxChars();
    // Both values are the smaller of what the text holds and what the room can show. With 30
    // characters of size 20 and a room of 100, glyphs is min(30, 4 * 100 / 20 + 1) = 21 and area
    // is min(600, 100) * 20 = 2000. The division relies on size being at least 6, as readElement
    // ensures.
    c.glyphs = std::min<qint64>(chars, 4 * qint64(c.room) / e.size + 1);
    c.area = std::min<qint64>(chars * e.size, c.room) * e.size;
    return c;
}

QString TicketPluginError::describe() const {
    // A file that cannot be read at all has no place in it to name.
    if (line <= 0 && field.isEmpty())
        return message;
    QString s = line > 0 ? QStringLiteral("line %1").arg(line) : QStringLiteral("file");
    if (!field.isEmpty())
        s += QStringLiteral(", field '%1'").arg(field);
    return s + QStringLiteral(": ") + message;
}

// Returns a plugin that passed all checks or none at all, never a partly read one. error may be
// null and is left untouched on success.
std::optional<TicketPlugin> parseTicketPlugin(const QByteArray& bytes, TicketPluginError* error) {
    try {
        return parse(bytes);
    } catch (const Failure& f) {
        if (error)
            *error = f.e;
        return std::nullopt;
    }
}

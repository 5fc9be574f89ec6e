/*
 * Reads an announcement template and checks it line by line. parseTemplate starts from
 * builtInTemplate and lets a line replace the entry of one kind, or with "at" give a text for one
 * stop, so a short file changes only what it mentions. Texts are run through splitPlaceholders
 * while their line number is still known, then stored unsplit. Entries are addressed by kind and
 * language, index 0 for Japanese and 1 for English. Faults in the file are thrown as Error with
 * the line number in front.
 */
#include "AnnounceTemplate.h"

#include "sound/WordsFile.h"

#include <QStringDecoder>

namespace announce {

namespace {

// kindName indexes this table with the Kind value, so the order here must be that of the enum.
constexpr std::array<const char16_t*, kKinds> kKindNames = {
    u"opening", u"next", u"last", u"extra", u"alight", u"soon", u"closing",
};

std::string utf8(const QString& s) {
    return s.toStdString();
}

// "-32768".."32767" with nothing else; the same range the reader takes.
std::optional<qint16> parseFlag(const QString& field) {
    // Parsing into an int first lets 40000 be seen and refused, where the cast alone would change
    // it. Spaces around the number are accepted, an empty field is not.
    bool ok = false;
    const int v = field.trimmed().toInt(&ok, 10);
    if (!ok || v < -32768 || v > 32767)
        return std::nullopt;
    return static_cast<qint16>(v);
}

// `line` split at its first `count` - 1 commas; the last part is the rest.
QStringList splitFields(const QString& line, int count) {
    // With count 4, "next,1,2,a,b" gives "next", "1", "2" and "a,b", so the text may hold commas.
    // Too few commas give a shorter list, which the caller has to check.
    QStringList out;
    qsizetype from = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const qsizetype comma = line.indexOf(u',', from);
        if (comma < 0)
            break;
        out << line.mid(from, comma - from);
        from = comma + 1;
    }
    out << line.mid(from);
    return out;
}

} // namespace

QString kindName(Kind kind) {
    return QString::fromUtf16(kKindNames[static_cast<size_t>(kind)]);
}

const QStringList& placeholderNames() {
    static const QStringList names = {
        QStringLiteral("stop"),    QStringLiteral("stop.en"),     QStringLiteral("next"),
        QStringLiteral("next.en"), QStringLiteral("destination"), QStringLiteral("destination.en"),
        QStringLiteral("via"),     QStringLiteral("via.en"),      QStringLiteral("route"),
        QStringLiteral("extra"),   QStringLiteral("extra.en"),
    };
    return names;
}

// Text and names alternate: even positions hold literal text, odd ones a placeholder name, and the
// list begins and ends with text. "a{stop}" gives "a", "stop" and an empty string; "{{x}}" gives
// the single text "{x}".
QStringList splitPlaceholders(const QString& text) {
    QStringList parts{QString()};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Doubled braces must be tested first, or "{{" would be taken as the start of a
        // placeholder.
        if ((c == u'{' || c == u'}') && i + 1 < text.size() && text[i + 1] == c) {
            parts.back() += c;
            ++i;
            continue;
        }
        if (c == u'}')
            throw Error("the } at character " + std::to_string(i + 1) +
                        " closes no placeholder (write }} for a brace)");
        if (c != u'{') {
            parts.back() += c;
            continue;
        }
        const qsizetype close = text.indexOf(u'}', i + 1);
        if (close < 0)
            throw Error("the { at character " + std::to_string(i + 1) +
                        " is never closed (write {{ for a brace)");
        const QString name = text.mid(i + 1, close - i - 1).trimmed();
        if (!placeholderNames().contains(name))
            throw Error("there is no placeholder {" + utf8(name) + "}; there are {" +
                        utf8(placeholderNames().join(QStringLiteral("}, {"))) + "}");
        // The empty string collects the text after the name and keeps the alternation when two
        // placeholders touch, as in {via}{destination}.
        parts << name << QString();
        i = close;
    }
    return parts;
}

Template builtInTemplate() {
    Template t;
    // The step and sound flags go to the Japanese entry. The English one gets 0 for both, so a
    // pair steps only once.
    const auto set = [&](Kind kind, qint16 step, qint16 sound, const char16_t* japanese,
                         const char16_t* english) {
        t.entries[static_cast<size_t>(kind)][0] =
            EntryTemplate{step, sound, QString::fromUtf16(japanese)};
        t.entries[static_cast<size_t>(kind)][1] = EntryTemplate{0, 0, QString::fromUtf16(english)};
    };
    set(Kind::Opening, 0, 1, u"ご乗車ありがとうございます。このバスは{via}{destination}行きです。",
        u"This bus is bound for {destination.en}{via.en}.");
    set(Kind::Next, 1, 2, u"次は、{stop}です。", u"The next stop is {stop.en}.");
    set(Kind::Last, 1, 2, u"次は、終点、{stop}です。",
        u"The next stop is {stop.en}, the last stop.");
    set(Kind::Extra, 0, 0, u"{extra}", u"{extra.en}");
    set(Kind::Closing, 0, 3, u"ご乗車ありがとうございました。", u"Thank you for riding.");
    // alight and soon have no call above, so they stay unset unless a template file fills them.
    return t;
}

Template parseTemplate(const QByteArray& bytes) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // Splitting before decoding works because a newline byte is never part of a longer UTF-8
    // character, and it lets a decoding error name its line.
    const QList<QByteArray> rawLines = body.split('\n');
    QStringList lines;
    for (qsizetype n = 0; n < rawLines.size(); ++n) {
        // Stateless makes a character cut off at the line's end an error. The variable hides the
        // utf8 function inside this loop.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        lines << utf8.decode(rawLines[n]);
        if (utf8.hasError())
            throw Error("line " + std::to_string(n + 1) +
                        ": the template is not UTF-8 text (save it as UTF-8)");
    }

    Template t = builtInTemplate();
    std::array<std::array<int, 2>, kKinds> givenAt{}; // the line that set a kind
    std::map<std::pair<QString, bool>, int> stopAt;
    bool anything = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const std::string where = "line " + std::to_string(n + 1) + ": ";
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
            continue;
        const qsizetype comma = line.indexOf(u',');
        const QString head = (comma < 0 ? line : line.left(comma)).trimmed();
        const bool english = head.endsWith(QStringLiteral(".en"));
        const QString base = english ? head.chopped(3) : head;
        try {
            if (base == u"at") {
                // at,NAME,TEXT: the name in double quotes when it holds a comma.
                QString rest = comma < 0 ? QString() : line.mid(comma + 1).trimmed();
                QString name;
                if (rest.startsWith(u'"')) {
                    const qsizetype close = rest.indexOf(u'"', 1);
                    if (close < 0)
                        throw Error("the stop name's quote is never closed");
                    name = rest.mid(1, close - 1);
                    rest = rest.mid(close + 1).trimmed();
                    if (!rest.startsWith(u','))
                        throw Error("a comma must follow the quoted stop name");
                    rest = rest.mid(1);
                } else {
                    const qsizetype c = rest.indexOf(u',');
                    if (c < 0)
                        throw Error("write at,STOP NAME,TEXT");
                    name = rest.left(c);
                    rest = rest.mid(c + 1);
                }
                // Stops are told apart by this key, so two spellings with the same key count as
                // one stop. The texts are stored under it too, not under the name as written.
                const QString key = WordsFile::key(name);
                if (key.isEmpty())
                    throw Error("the stop name is empty");
                // emplace leaves an existing element alone, so on a repeat the iterator gives the
                // earlier line for the message. The language is part of the key, so at and at.en
                // for one stop do not clash.
                const auto [it, added] = stopAt.emplace(std::make_pair(key, english), n + 1);
                if (!added)
                    throw Error(utf8(head) + " " + utf8(name) + " is given twice (line " +
                                std::to_string(it->second) + " too)");
                // Called only for its errors; the parts are dropped. An empty text is stored as
                // such here, while for a kind it removes the entry.
                splitPlaceholders(rest.trimmed());
                (english ? t.extraEnglish : t.extra)[key] = rest.trimmed();
                anything = true;
                continue;
            }
            int kind = -1;
            for (int k = 0; k < kKinds; ++k)
                if (base == kindName(static_cast<Kind>(k)))
                    kind = k;
            if (kind < 0) {
                QStringList kinds;
                for (int k = 0; k < kKinds; ++k)
                    kinds << kindName(static_cast<Kind>(k));
                throw Error("\"" + utf8(head) + "\" is no kind of entry; the kinds are " +
                            utf8(kinds.join(QStringLiteral(", "))) +
                            ", each also with .en for its English entry, and at for a stop's "
                            "own line");
            }
            const QStringList fields = splitFields(line, 4);
            if (fields.size() < 4)
                throw Error("write " + utf8(head) + ",STEP,SOUND,TEXT (such as " + utf8(head) +
                            ",1,2,次は、{stop}です。)");
            const auto step = parseFlag(fields[1]);
            const auto sound = parseFlag(fields[2]);
            if (!step || !sound)
                throw Error("the step flag \"" + utf8(fields[1].trimmed()) +
                            "\" or the sound flag \"" + utf8(fields[2].trimmed()) +
                            "\" is not a whole number from -32768 to 32767");
            int& at = givenAt[static_cast<size_t>(kind)][english ? 1 : 0];
            if (at > 0)
                throw Error(utf8(head) + " is given twice (line " + std::to_string(at) + " too)");
            at = static_cast<int>(n + 1);
            const QString words = fields[3].trimmed();
            splitPlaceholders(words);
            // The whole entry is replaced, flags included. "closing,0,3," drops the closing,
            // though its flags must still be valid numbers.
            auto& slot = t.entries[static_cast<size_t>(kind)][english ? 1 : 0];
            // An empty text leaves the kind out.
            if (words.isEmpty())
                slot.reset();
            else
                slot = EntryTemplate{*step, *sound, words};
            anything = true;
        } catch (const Error& e) {
            throw Error(where + e.what());
        }
    }
    // A file of blank and comment lines alone is refused instead of standing for the built-in
    // template. A line that only drops a kind does count as an entry.
    if (!anything)
        throw Error("line " + std::to_string(lines.size()) +
                    ": the template holds no entry (lines such as next,1,2,次は、{stop}です。)");
    return t;
}

} // namespace announce

/*
 * Turns the bytes of an announcement file into TapeEntry records and back. Reading decodes the
 * bytes, counts the lines, then lets a FieldReader walk the text once, three fields to an entry;
 * the line count is both the upper limit on entries and the size the result is padded to. Writing
 * builds the text, encodes it and runs parseTapeData over its own output before handing it out, so
 * a change to the reader also changes what can be written. The quoting test is shared by
 * storableTapeText and encodeTapeData, which must agree on it.
 */
#include "sound/TapeData.h"

#include "companion/Cp932.h"

#include <QStringDecoder>

#include <limits>

namespace {

bool isLineEnd(QChar c) {
    return c == u'\r' || c == u'\n';
}
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// A forward-only cursor over a text it holds by reference, so the string must outlive the reader.
// After TooLong the position has not moved past the field, so the caller has to stop there.
class FieldReader {
public:
    explicit FieldReader(const QString& s) : s_(s) {}

    bool atEnd() const { return pos_ >= s_.size(); }
    qsizetype pos() const { return pos_; }

    enum class Read { Field, End, TooLong };

    // A field longer than `maxChars` is not copied: the reader stops there.
    Read read(QString* field, qsizetype maxChars) {
        // Only blanks are skipped, not line ends, so an empty line gives an empty field. Blanks
        // that run to the end of the text give End.
        while (pos_ < s_.size() && isBlank(s_[pos_]))
            ++pos_;
        if (pos_ >= s_.size())
            return Read::End;
        if (s_[pos_] == u'"') {
            // Without a closing quote the field takes the rest of the text, line ends included.
            const qsizetype close = s_.indexOf(u'"', pos_ + 1);
            const qsizetype end = close < 0 ? s_.size() : close;
            if (end - pos_ - 1 > maxChars)
                return Read::TooLong;
            *field = s_.mid(pos_ + 1, end - pos_ - 1);
            pos_ = close < 0 ? s_.size() : close + 1;
            // Whatever stands between the closing quote and the separator is dropped.
            while (pos_ < s_.size() && s_[pos_] != u',' && !isLineEnd(s_[pos_]))
                ++pos_;
        } else {
            const qsizetype begin = pos_;
            while (pos_ < s_.size() && s_[pos_] != u',' && !isLineEnd(s_[pos_]))
                ++pos_;
            qsizetype end = pos_;
            // Only unquoted fields lose their trailing blanks; quotes are how a text keeps them.
            while (end > begin && isBlank(s_[end - 1]))
                --end;
            if (end - begin > maxChars)
                return Read::TooLong;
            *field = s_.mid(begin, end - begin);
        }
        skipSeparator();
        return Read::Field;
    }

private:
    // Takes one separator at most, with CR LF as one, so that "a,,b" has an empty field in the
    // middle. A separator that ends the text opens no further field: the next read gives End.
    void skipSeparator() {
        if (pos_ >= s_.size())
            return;
        if (s_[pos_] == u',') {
            ++pos_;
        } else if (s_[pos_] == u'\r') {
            ++pos_;
            if (pos_ < s_.size() && s_[pos_] == u'\n')
                ++pos_;
        } else if (s_[pos_] == u'\n') {
            ++pos_;
        }
    }

    const QString& s_;
    qsizetype pos_ = 0;
};

// Accepts an optional sign and ASCII digits, with blanks around them; `out` is left alone on
// failure.
bool parseFlag(const QString& field, qint16* out) {
    const QString t = field.trimmed();
    if (t.isEmpty()) {
        *out = 0;
        return true;
    }
    qsizetype i = 0;
    const bool negative = t[0] == u'-';
    if (t[0] == u'+' || t[0] == u'-')
        ++i;
    if (i >= t.size())
        return false;
    qint32 v = 0;
    for (qsizetype k = i; k < t.size(); ++k) {
        if (t[k] < u'0' || t[k] > u'9')
            return false;
        v = v * 10 + (t[k].unicode() - u'0');
        // Checked at each digit so that v cannot overflow however long the field is. 32768 must
        // pass here because "-32768" is valid; the range check below refuses it without the minus
        // sign.
        if (v > 32768)
            return false;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        return false;
    *out = static_cast<qint16>(v);
    return true;
}

} // namespace

// "a\r\nb" gives 2: CR LF closes one line, and b leaves `open` set for one more. "a\r\n" gives 1.
qint32 countTapeLines(const QString& text) {
    qint32 lines = 0;
    qsizetype i = 0;
    bool open = false;
    while (i < text.size()) {
        if (text[i] == u'\r') {
            ++lines;
            open = false;
            ++i;
            if (i < text.size() && text[i] == u'\n')
                ++i;
        } else if (text[i] == u'\n') {
            ++lines;
            open = false;
            ++i;
        } else {
            open = true;
            ++i;
        }
    }
    return lines + (open ? 1 : 0);
}

QString decodeTapeText(const QByteArray& bytes) {
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    // Stateless makes a sequence cut off at the end of the bytes an error instead of a state kept
    // for a next call, so such bytes go on to code page 932.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return asUtf8;
    return Cp932::decodeLenient(bytes);
}

QString describeTapeError(const TapeData& d) {
    const QString where = QStringLiteral("line %1: ").arg(d.errorLine);
    switch (d.error) {
    case TapeDataError::None:
        return {};
    case TapeDataError::NoLines:
        return QStringLiteral("the file is empty");
    case TapeDataError::PastEnd:
        return where + QStringLiteral("the file ends inside an entry: each line needs a text "
                                      "and two flags (text,0,1); a blank last line or a "
                                      "final Ctrl-Z is often the cause");
    case TapeDataError::TooManyEntries:
        return where + QStringLiteral("more entries than lines: a line holds more than three "
                                      "fields (a comma in an unquoted text?)");
    case TapeDataError::BadFlag:
        return where + QStringLiteral("a flag is not a whole number from -32768 to 32767");
    case TapeDataError::TextTooLong:
        return where + QStringLiteral("the announcement is longer than %1 characters")
                           .arg(kMaxTapeTextChars);
    }
    return {};
}

TapeData parseTapeData(const QByteArray& bytes) {
    TapeData d;
    const QString text = decodeTapeText(bytes);
    d.lineCount = countTapeLines(text);
    if (d.lineCount == 0) {
        d.error = TapeDataError::NoLines;
        return d;
    }
    d.entries.reserve(static_cast<size_t>(d.lineCount));
    FieldReader r(text);
    qsizetype counted = 0;
    qint32 lineEnds = 0;
    while (!r.atEnd()) {
        // Counts the line ends between the last entry's start and this one's, so the whole text is
        // scanned only once. A CR followed by LF is passed over and counted at its LF.
        for (; counted < r.pos(); ++counted)
            if (text[counted] == u'\n' || (text[counted] == u'\r' && (counted + 1 >= text.size() ||
                                                                      text[counted + 1] != u'\n')))
                ++lineEnds;
        d.errorLine = lineEnds + 1;
        // An entry may span lines but lines may not hold extra entries: "a,0,0,b,0,0" is one line,
        // so its second entry is refused. This also means the resize at the end can only add
        // entries.
        if (static_cast<qint32>(d.entries.size()) >= d.lineCount) {
            d.error = TapeDataError::TooManyEntries;
            break;
        }
        TapeEntry e;
        QString step, sound;
        using Read = FieldReader::Read;
        const Read textRead = r.read(&e.Text, kMaxTapeTextChars);
        if (textRead == Read::TooLong) {
            d.error = TapeDataError::TextTooLong;
            break;
        }
        // No flag is longer than "-32768" and its blanks; a longer one is not copied.
        constexpr qsizetype kFlagChars = 64;
        // Once a read fails, its result is carried forward and no further field is read. A blank
        // last line ends up here as an empty text followed by End, which is PastEnd.
        const Read first = textRead == Read::End ? Read::End : r.read(&step, kFlagChars);
        const Read second = first != Read::Field ? first : r.read(&sound, kFlagChars);
        if (first == Read::End || second == Read::End) {
            d.error = TapeDataError::PastEnd;
            break;
        }
        if (first == Read::TooLong || second == Read::TooLong || !parseFlag(step, &e.StepFlag) ||
            !parseFlag(sound, &e.SoundFlag)) {
            d.error = TapeDataError::BadFlag;
            break;
        }
        d.entries.push_back(std::move(e));
    }
    if (!d.ok()) {
        d.entries.clear();
    } else {
        d.errorLine = 0;
        // The three lines "a", "0", "0" make one entry, and two empty ones follow it.
        d.entries.resize(static_cast<size_t>(d.lineCount)); // lines without an entry stay empty
    }
    return d;
}

namespace {

// A double quote further inside needs no quoting, since the reader looks for one only where a
// field opens.
bool needsQuotes(const QString& text) {
    return !text.isEmpty() && (text.contains(u',') || text.front() == u'"' ||
                               isBlank(text.front()) || isBlank(text.back()));
}

} // namespace

QString storableTapeText(const QString& text) {
    QString t = text;
    t.remove(QChar(0xFEFF));
    // Line breaks are replaced before the quoting test, because one at either end becomes a blank
    // that calls for quotes.
    for (QChar& c : t)
        if (isLineEnd(c))
            c = u' ';
    if (needsQuotes(t))
        t.replace(u'"', u'”');
    return t;
}

std::optional<QByteArray> encodeTapeData(const std::vector<TapeEntry>& entries, bool* utf8) {
    if (utf8)
        *utf8 = false;
    if (entries.empty())
        return std::nullopt;
    QString text;
    for (const TapeEntry& e : entries) {
        // A text that would have to be altered is refused, not changed silently; callers pass it
        // through storableTapeText first.
        if (storableTapeText(e.Text) != e.Text || e.Text.size() > kMaxTapeTextChars)
            return std::nullopt;
        if (needsQuotes(e.Text))
            text += u'"' + e.Text + u'"';
        else
            text += e.Text;
        text += QStringLiteral(",%1,%2\r\n").arg(e.StepFlag).arg(e.SoundFlag);
    }
    // The reader tells UTF-8 from code page 932 by the bytes, so a file is
    // taken only when the reader gives these very entries back.
    const auto readsBack = [&](const QByteArray& bytes) {
        const TapeData d = parseTapeData(bytes);
        return d.ok() && d.entries == entries;
    };
    // Code page 932 bytes that happen to be well-formed UTF-8 would be decoded as other
    // characters; the comparison catches that and the byte order mark then settles the encoding.
    if (const auto cp932 = Cp932::encode(text); cp932 && readsBack(*cp932))
        return *cp932;
    const QByteArray withBom = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // This can still fail, for instance on an unpaired surrogate, which toUtf8 cannot carry.
    if (!readsBack(withBom))
        return std::nullopt;
    if (utf8)
        *utf8 = true;
    return withBom;
}

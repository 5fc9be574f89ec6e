#include "sound/TapeData.h"

#include "companion/Cp932.h"

#include <limits>

namespace {

bool isLineEnd(QChar c) {
    return c == u'\r' || c == u'\n';
}
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

class FieldReader {
public:
    explicit FieldReader(const QString& s) : s_(s) {}

    bool atEnd() const { return pos_ >= s_.size(); }

    // False when nothing is left to read.
    bool read(QString* field) {
        while (pos_ < s_.size() && isBlank(s_[pos_]))
            ++pos_;
        if (pos_ >= s_.size())
            return false;
        if (s_[pos_] == u'"') {
            const qsizetype close = s_.indexOf(u'"', pos_ + 1);
            const qsizetype end = close < 0 ? s_.size() : close;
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
            while (end > begin && isBlank(s_[end - 1]))
                --end;
            *field = s_.mid(begin, end - begin);
        }
        skipSeparator();
        return true;
    }

private:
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

bool parseFlag(const QString& field, qint16* out) {
    const QString t = field.trimmed();
    if (t.isEmpty()) {
        *out = 0;
        return true;
    }
    qsizetype i = 0;
    if (t[0] == u'+' || t[0] == u'-')
        ++i;
    if (i >= t.size() || t.size() - i > 6)
        return false;
    for (qsizetype k = i; k < t.size(); ++k)
        if (t[k] < u'0' || t[k] > u'9')
            return false;
    const int v = t.toInt();
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        return false;
    *out = static_cast<qint16>(v);
    return true;
}

} // namespace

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

TapeData parseTapeData(const QByteArray& bytes) {
    TapeData d;
    const QString text = Cp932::decodeLenient(bytes);
    d.lineCount = countTapeLines(text);
    if (d.lineCount == 0) {
        d.error = TapeDataError::NoLines;
        return d;
    }
    d.entries.reserve(static_cast<size_t>(d.lineCount));
    FieldReader r(text);
    while (!r.atEnd()) {
        if (static_cast<qint32>(d.entries.size()) >= d.lineCount) {
            d.error = TapeDataError::TooManyEntries;
            break;
        }
        TapeEntry e;
        QString step, sound;
        if (!r.read(&e.Text) || !r.read(&step) || !r.read(&sound)) {
            d.error = TapeDataError::PastEnd;
            break;
        }
        if (!parseFlag(step, &e.StepFlag) || !parseFlag(sound, &e.SoundFlag)) {
            d.error = TapeDataError::BadFlag;
            break;
        }
        d.entries.push_back(std::move(e));
    }
    if (!d.ok())
        d.entries.clear();
    else
        d.entries.resize(static_cast<size_t>(d.lineCount)); // lines without an entry stay empty
    return d;
}

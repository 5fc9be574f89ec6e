#include "companion/TextB.h"

#include "companion/Cp932.h"

int LenB_ASCII(const QString& text) {
    return static_cast<int>(Cp932::encodeLenient(text).size());
}

QString MidB_ASCII(const QString& text, int start, int count) {
    if (count <= 0)
        return {};
    const QByteArray bytes = Cp932::encodeLenient(text);
    const qint64 n = bytes.size();
    const qint64 from = start < 1 ? 0 : qint64(start) - 1;
    const qint64 to = std::min<qint64>(n, qint64(start) - 1 + count);
    if (from >= to)
        return {};
    // Character boundaries come from the whole text, so a range that starts on
    // a trail byte does not turn that byte into a character of its own.
    QByteArray kept;
    for (qint64 i = 0; i < to;) {
        const qint64 width =
            (Cp932::isLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < n) ? 2 : 1;
        if (i >= from && i + width <= to)
            kept.append(bytes.constData() + i, width);
        i += width;
    }
    return Cp932::decodeLenient(kept, QChar());
}

UnitText ToUnits(const QString& text) {
    const QByteArray bytes = Cp932::encodeLenient(text);
    UnitText out;
    out.text.reserve(text.size() + 8);
    out.bytes.reserve(bytes.size() + 8);
    qsizetype at = 0; // byte of the current character in `bytes`
    for (qsizetype i = 0; i < text.size() && at < bytes.size(); ++i) {
        // Each character has one or two bytes there ('?' for one without a form).
        const int width =
            Cp932::isLeadByte(static_cast<unsigned char>(bytes[at])) && at + 1 < bytes.size() ? 2
                                                                                              : 1;
        if (width == 2 && out.bytes.size() % 2 == 1) {
            out.text += QLatin1Char(' ');
            out.bytes += ' ';
        }
        out.text += text[i];
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            out.text += text[++i];
        out.bytes.append(bytes.constData() + at, width);
        at += width;
    }
    return out;
}

QString UnitText::unit(int i) const {
    if (i < 1 || i > units())
        return {};
    return Cp932::decodeLenient(bytes.mid(2 * qsizetype(i - 1), 2), QChar());
}

QString PadToUnits(const QString& text) {
    return ToUnits(text).text;
}

QString ToFullWidthDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0xFF10 + (c.unicode() - '0'));
    }
    return out;
}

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

QString PadToUnits(const QString& text) {
    const QByteArray bytes = Cp932::encodeLenient(text);
    QString out;
    out.reserve(text.size() + 8);
    qsizetype at = 0; // byte of the current character in `bytes`
    qint64 written = 0;
    for (qsizetype i = 0; i < text.size() && at < bytes.size(); ++i) {
        // Each character has one or two bytes there ('?' for one without a form).
        const int width =
            Cp932::isLeadByte(static_cast<unsigned char>(bytes[at])) && at + 1 < bytes.size() ? 2
                                                                                              : 1;
        if (width == 2 && written % 2 == 1) {
            out += QLatin1Char(' ');
            ++written;
        }
        out += text[i];
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            out += text[++i];
        at += width;
        written += width;
    }
    return out;
}

QString ToFullWidthDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0xFF10 + (c.unicode() - '0'));
    }
    return out;
}

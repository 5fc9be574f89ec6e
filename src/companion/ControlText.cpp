#include "companion/ControlText.h"

namespace {

QChar picture(char16_t c) {
    if (c < 0x20)
        return QChar(0x2400 + c);
    if (c == 0x7F)
        return QChar(0x2421);
    return QChar(0xFFFD);
}

QString show(QStringView text, bool keepLayout) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (IsControl(c) && !(keepLayout && (c == u'\n' || c == u'\t')))
            out += picture(c);
        else
            out += ch;
    }
    return out;
}

bool within(QStringView text, qsizetype i, char16_t lo, char16_t hi) {
    return i < text.size() && text[i].unicode() >= lo && text[i].unicode() <= hi;
}

// The index of the last character of the escape sequence starting at
// `start` (ESC, CSI or OSC): CSI runs over parameters and intermediates to
// its final character, OSC to BEL or ST (ESC \ or U+009C), any other escape
// over its intermediates to one final character. A sequence cut short ends
// before the first character it cannot hold.
qsizetype escapeEnd(QStringView text, qsizetype start) {
    qsizetype i = start + 1;
    char16_t kind = text[start].unicode();
    if (kind == 0x1B && (within(text, i, u'[', u'[') || within(text, i, u']', u']'))) {
        kind = text[i] == u'[' ? 0x9B : 0x9D;
        ++i;
    }
    if (kind == 0x9B) {
        while (within(text, i, 0x20, 0x3F))
            ++i;
        return within(text, i, 0x40, 0x7E) ? i : i - 1;
    }
    if (kind == 0x9D) {
        // Up to its terminator; one that never ends takes only its opening,
        // so that a stray ESC ] cannot silence the rest of a name.
        for (qsizetype j = i; j < text.size(); ++j) {
            const char16_t d = text[j].unicode();
            if (d == 0x07 || d == 0x9C)
                return j;
            if (d == 0x1B && within(text, j + 1, u'\\', u'\\'))
                return j + 1;
        }
        return i - 1;
    }
    while (within(text, i, 0x20, 0x2F))
        ++i;
    return within(text, i, 0x30, 0x7E) ? i : i - 1;
}

} // namespace

bool HasControls(QStringView text) {
    for (const QChar ch : text)
        if (IsControl(ch.unicode()))
            return true;
    return false;
}

QString ShowControls(QStringView text) {
    return show(text, false);
}

QString DropControls(QStringView text) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0x1B || c == 0x9B || c == 0x9D) {
            i = escapeEnd(text, i);
            continue;
        }
        if (c == u'\n' || c == u'\r' || c == u'\t') {
            if (!out.isEmpty() && !out.back().isSpace())
                out += u' ';
            continue;
        }
        if (!IsControl(c))
            out += text[i];
    }
    return out;
}

void PrintText(std::FILE* to, QStringView text) {
    const QByteArray bytes = show(text, true).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
}

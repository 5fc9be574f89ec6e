#include "Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// One iconv descriptor per call keeps the functions safe on any thread.
struct Converter {
    iconv_t cd;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

// Converts all of `in`; on failure returns false with the input offset reached.
bool convert(Converter& c, const char* in, size_t inLen, QByteArray& out, size_t& failedAt,
             int& err) {
    out.clear();
    if (inLen == 0)
        return true;
    out.resize(static_cast<qsizetype>(inLen * 4 + 16));
    char* src = const_cast<char*>(in);
    size_t srcLeft = inLen;
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    while (srcLeft > 0) {
        size_t r = iconv(c.cd, &src, &srcLeft, &dst, &dstLeft);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                const auto used = dst - out.data();
                out.resize(out.size() * 2);
                dst = out.data() + used;
                dstLeft = static_cast<size_t>(out.size() - used);
                continue;
            }
            err = errno;
            failedAt = inLen - srcLeft;
            return false;
        }
    }
    out.resize(dst - out.data());
    return true;
}

} // namespace

namespace Cp932 {

std::optional<QString> decode(const QByteArray& bytes, Error* error) {
    Converter c("UTF-16LE", "CP932");
    if (!c.ok()) {
        if (error)
            *error = {0, QStringLiteral("コードページ932の変換器を開けません")};
        return std::nullopt;
    }
    QByteArray out;
    size_t at = 0;
    int err = 0;
    if (!convert(c, bytes.constData(), static_cast<size_t>(bytes.size()), out, at, err)) {
        if (error) {
            error->offset = static_cast<qsizetype>(at);
            error->description =
                err == EINVAL ? QStringLiteral("途中で切れた2バイト文字があります")
                              : QStringLiteral("コードページ932の文字ではないバイトがあります");
        }
        return std::nullopt;
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()), out.size() / 2);
}

std::optional<QByteArray> encode(const QString& text, Error* error) {
    Converter c("CP932", "UTF-16LE");
    if (!c.ok()) {
        if (error)
            *error = {0, QStringLiteral("コードページ932の変換器を開けません")};
        return std::nullopt;
    }
    QByteArray out;
    size_t at = 0;
    int err = 0;
    const auto* data = reinterpret_cast<const char*>(text.utf16());
    if (!convert(c, data, static_cast<size_t>(text.size()) * 2, out, at, err)) {
        if (error) {
            error->offset = static_cast<qsizetype>(at / 2);
            error->description = QStringLiteral("コードページ932にない文字があります");
        }
        return std::nullopt;
    }
    return out;
}

QString decodeLenient(const QByteArray& bytes, QChar replacement) {
    if (auto whole = decode(bytes))
        return *whole;
    // Walk character by character so that one bad byte costs one character.
    QString result;
    const auto n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const qsizetype width = isLeadByte(b) ? 2 : 1;
        if (i + width <= n) {
            if (auto ch = decode(bytes.mid(i, width))) {
                result += *ch;
                i += width;
                continue;
            }
        }
        if (!replacement.isNull())
            result += replacement;
        ++i;
    }
    return result;
}

QByteArray encodeLenient(const QString& text) {
    if (auto whole = encode(text))
        return *whole;
    QByteArray result;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        if (auto ch = encode(text.mid(i, width)))
            result += *ch;
        else
            result += '?';
        i += width;
    }
    return result;
}

} // namespace Cp932

namespace Cp932 {

Decoder::Decoder() : cd_(iconv_open("UTF-16LE", "CP932")) {}

Decoder::~Decoder() {
    if (cd_ != reinterpret_cast<void*>(-1))
        iconv_close(static_cast<iconv_t>(cd_));
}

std::optional<QString> Decoder::decode(const char* data, qsizetype size, Error* error) {
    bool ascii = true;
    for (qsizetype i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(data[i]) < 0x80;
    if (ascii)
        return QString::fromLatin1(data, size);
    if (cd_ == reinterpret_cast<void*>(-1))
        return Cp932::decode(QByteArray(data, size), error);
    iconv(static_cast<iconv_t>(cd_), nullptr, nullptr, nullptr, nullptr);
    buffer_.resize(size * 2 + 8);
    char* src = const_cast<char*>(data);
    size_t srcLeft = static_cast<size_t>(size);
    char* dst = buffer_.data();
    size_t dstLeft = static_cast<size_t>(buffer_.size());
    if (iconv(static_cast<iconv_t>(cd_), &src, &srcLeft, &dst, &dstLeft) ==
        static_cast<size_t>(-1)) {
        if (error) {
            error->offset = size - static_cast<qsizetype>(srcLeft);
            error->description =
                errno == EINVAL ? QStringLiteral("途中で切れた2バイト文字があります")
                                : QStringLiteral("コードページ932の文字ではないバイトがあります");
        }
        return std::nullopt;
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer_.constData()),
                              (dst - buffer_.data()) / 2);
}

} // namespace Cp932

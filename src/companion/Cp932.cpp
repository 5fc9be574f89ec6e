/*
 * Converts between QString and code page 932 bytes by two separate routes. Encoding opens an iconv
 * descriptor for the call and runs the whole text through convert(). Decoding looks each character
 * up in a shared CodeTable, which the first decode builds by asking iconv about single bytes and
 * then about every pair behind a lead byte. The strict functions stop at the first bad spot and
 * give its offset; the lenient ones try the strict conversion on everything first and go character
 * by character only when it fails.
 */
#include "companion/Cp932.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// One iconv descriptor per call keeps the functions safe on any thread.
struct Converter {
    // Owns the descriptor, so it is passed by reference: a copy would close it a second time.
    // iconv_open reports failure as -1 cast to iconv_t, not as null.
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
    // Two bytes of UTF-16 give at most two of code page 932, so this is ample room and the growth
    // below is a fallback.
    out.resize(static_cast<qsizetype>(inLen * 4 + 16));
    char* src = const_cast<char*>(in);
    size_t srcLeft = inLen;
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    while (srcLeft > 0) {
        size_t r = iconv(c.cd, &src, &srcLeft, &dst, &dstLeft);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                // iconv has already moved src and dst past what it converted, so the loop can
                // resume once the buffer has grown. The resize may move the storage, hence dst is
                // rebuilt from its offset.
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

// U+FFFF is no character of code page 932, so it marks the codes that are none.
constexpr char16_t kNoChar = 0xFFFF;

// Every code of code page 932 as iconv decodes it, filled once per run.
struct CodeTable {
    // Stays false when the converter cannot be opened; decodeInto checks it before any lookup,
    // since pairs is then empty.
    bool ok = false;
    std::array<bool, 256> lead{};
    std::array<char16_t, 256> single{};
    std::vector<char16_t> pairs; // lead << 8 | trail
};

CodeTable buildCodeTable() {
    CodeTable t;
    // Naming the byte order keeps iconv from writing a byte order mark, which would fail the
    // two-byte test in one().
    Converter c("UTF-16LE", "CP932");
    if (!c.ok())
        return t;
    // Decodes exactly one character from `len` bytes; EINVAL marks a lead byte alone.
    auto one = [&](const char* in, size_t len, int& err) -> char16_t {
        iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
        char buf[8];
        char* src = const_cast<char*>(in);
        size_t srcLeft = len;
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        err = 0;
        if (iconv(c.cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            err = errno;
            return kNoChar;
        }
        if (srcLeft != 0 || dst - buf != 2)
            return kNoChar;
        // Low byte first: the input 0x81 0x60 comes back as 5E FF and gives 0xFF5E.
        return static_cast<char16_t>(static_cast<unsigned char>(buf[0]) |
                                     static_cast<unsigned char>(buf[1]) << 8);
    };
    t.pairs.assign(65536, kNoChar);
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        int err = 0;
        t.single[static_cast<size_t>(b)] = one(&in, 1, err);
        t.lead[static_cast<size_t>(b)] = err == EINVAL;
    }
    for (int b = 0; b < 256; ++b) {
        if (!t.lead[static_cast<size_t>(b)])
            continue;
        for (int trail = 0; trail < 256; ++trail) {
            const char in[2] = {static_cast<char>(b), static_cast<char>(trail)};
            int err = 0;
            t.pairs[static_cast<size_t>(b << 8 | trail)] = one(in, 2, err);
        }
    }
    t.ok = true;
    return t;
}

const CodeTable& codeTable() {
    // The language runs this initialiser once even when threads arrive together. A failed build is
    // kept too, so decoding then fails for the rest of the run.
    static const CodeTable table = buildCodeTable();
    return table;
}

} // namespace

namespace Cp932 {

std::optional<QString> decode(const QByteArray& bytes, Error* error) {
    return Decoder().decode(bytes.constData(), bytes.size(), error);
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
            // The offset reached counts bytes and a UTF-16 unit has two, so a failure at byte 6 is
            // reported as unit 3.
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
        // Only one byte is given up even after a bad pair, so the second is judged afresh: 0x81
        // 0x20 gives the replacement and then a space.
        ++i;
    }
    return result;
}

QByteArray encodeLenient(const QString& text) {
    if (auto whole = encode(text))
        return *whole;
    QByteArray result;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken whole, so that a character outside the BMP costs one '?' and
        // not two.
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

std::optional<QString> Decoder::decode(const char* data, qsizetype size, Error* error) {
    QString out;
    if (!decodeInto(data, size, out, error))
        return std::nullopt;
    return out;
}

bool Decoder::decodeInto(const char* data, qsizetype size, QString& out, Error* error) {
    const CodeTable& t = codeTable();
    if (!t.ok) {
        if (error)
            *error = {0, QStringLiteral("コードページ932の変換器を開けません")};
        return false;
    }
    // Never more characters than bytes.
    out.resize(size);
    auto* o = reinterpret_cast<char16_t*>(out.data());
    qsizetype j = 0;
    for (qsizetype i = 0; i < size;) {
        const auto b = static_cast<unsigned char>(data[i]);
        char16_t u = 0;
        if (t.lead[b]) {
            if (i + 1 >= size) {
                if (error)
                    *error = {i, QStringLiteral("途中で切れた2バイト文字があります")};
                return false;
            }
            u = t.pairs[static_cast<size_t>(b) << 8 | static_cast<unsigned char>(data[i + 1])];
            i += 2;
        } else {
            u = t.single[b];
            i += 1;
        }
        if (u == kNoChar) {
            // i has already moved past the character, so its width is taken off again: a bad pair
            // at offset 4 leaves i at 6, and 4 is reported.
            if (error)
                *error = {i - (t.lead[b] ? 2 : 1),
                          QStringLiteral("コードページ932の文字ではないバイトがあります")};
            return false;
        }
        o[j++] = u;
    }
    out.truncate(j);
    return true;
}

} // namespace Cp932

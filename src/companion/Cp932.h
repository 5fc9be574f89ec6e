#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Code page 932 (Windows Shift_JIS) is the byte form of every text the program
// reads or writes. Conversion goes through glibc's iconv "CP932" converter,
// which maps 0x5C to a backslash and 0x8160 to U+FF5E as Windows does.
namespace Cp932 {

// Where a conversion stopped and why; offsets are in bytes (decode) or
// UTF-16 code units (encode).
struct Error {
    qsizetype offset = 0;
    QString description;
};

// Strict decoding: fails on any byte sequence that is not a character.
std::optional<QString> decode(const QByteArray& bytes, Error* error = nullptr);

// Strict encoding: fails on any character without a code page 932 form.
std::optional<QByteArray> encode(const QString& text, Error* error = nullptr);

// Lenient decoding for display: every byte that does not start a valid
// character becomes `replacement` (nothing when it is null). A lead byte
// without its trail byte at the end counts as such a byte.
QString decodeLenient(const QByteArray& bytes, QChar replacement = QChar(0xFFFD));

// Lenient encoding: characters without a code page 932 form become '?',
// as the Windows conversion does with its default character.
QByteArray encodeLenient(const QString& text);

// True for a byte that opens a double-byte character.
constexpr bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace Cp932

namespace Cp932 {

// Strict decoding of many short texts, for readers that convert every record
// of a file. It looks characters up in a table that is filled once per run
// from iconv's own answers for every one- and two-byte code, so it gives what
// decode() gives, without a converter call per text. Safe on any thread.
class Decoder {
public:
    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Strict; `error->offset` is relative to `data`.
    std::optional<QString> decode(const char* data, qsizetype size, Error* error = nullptr);

    // The same into `out`, whose storage is reused when it is large enough;
    // on failure `out` is left with some unspecified content.
    bool decodeInto(const char* data, qsizetype size, QString& out, Error* error = nullptr);
};

} // namespace Cp932

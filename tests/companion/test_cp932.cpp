#include "companion/Cp932.h"
#include "companion/TextB.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>

namespace {

TEST(Cp932, RoundTripsTheCharactersWindowsMapsSpecially) {
    // 0x5C is a backslash and 0x8160 the wave dash form U+FF5E in code page 932.
    const QByteArray bytes("\x5C\x81\x60\x82\xA0\x8E\x9F\xB1", 8);
    const auto text = Cp932::decode(bytes);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QString::fromUtf8("\\～あ次ｱ"));
    EXPECT_EQ(Cp932::encode(*text).value(), bytes);
}

TEST(Cp932, StrictConversionsReportWhereTheyStopped) {
    Cp932::Error err;
    EXPECT_FALSE(Cp932::decode(QByteArray("ab\x82", 3), &err));
    EXPECT_EQ(err.offset, 2);
    EXPECT_FALSE(Cp932::decode(QByteArray("a\xA0", 2), &err));
    EXPECT_FALSE(Cp932::encode(QString::fromUtf8("x😀"), &err));
    EXPECT_EQ(err.offset, 1);
}

TEST(Cp932, LenientConversionsReplaceOnlyTheBadPart) {
    EXPECT_EQ(Cp932::decodeLenient(QByteArray("a\x82\xA0\x82", 4)), QString::fromUtf8("aあ\uFFFD"));
    EXPECT_EQ(Cp932::decodeLenient(QByteArray("\x82", 1), QChar()), QString());
    EXPECT_EQ(Cp932::encodeLenient(QString::fromUtf8("あ😀b")), QByteArray("\x82\xA0?b"));
}

TEST(Cp932, DecoderReusedAcrossTextsKeepsNothingBetweenThem) {
    Cp932::Decoder d;
    const QByteArray a("\x93\x8C\x8B\x9E", 4), b("plain"), bad("\x82", 1);
    EXPECT_EQ(d.decode(a.data(), a.size()).value(), QString::fromUtf8("東京"));
    EXPECT_EQ(d.decode(b.data(), b.size()).value(), QStringLiteral("plain"));
    EXPECT_FALSE(d.decode(bad.data(), bad.size()));
    EXPECT_EQ(d.decode(a.data(), a.size()).value(), QString::fromUtf8("東京"));
    QString reused = QStringLiteral("a much longer text than the next one");
    ASSERT_TRUE(d.decodeInto(a.data(), a.size(), reused));
    EXPECT_EQ(reused, QString::fromUtf8("東京"));
}

// The table decoder against iconv itself, for every one- and two-byte code
// and for each code followed by an ASCII byte.
TEST(Cp932, TableDecodingAgreesWithIconvForEveryCode) {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    auto viaIconv = [&](const QByteArray& in) -> std::optional<QString> {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char out[16];
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = static_cast<size_t>(in.size());
        char* dst = out;
        size_t dstLeft = sizeof out;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
            return std::nullopt;
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(out), (dst - out) / 2);
    };
    int valid = 0;
    for (int first = 0; first < 256; ++first) {
        for (int second = -1; second < 256; ++second) {
            QByteArray in(1, static_cast<char>(first));
            if (second >= 0)
                in.append(static_cast<char>(second));
            in.append('A');
            const auto want = viaIconv(in);
            const auto got = Cp932::decode(in);
            ASSERT_EQ(got.has_value(), want.has_value()) << first << " " << second;
            if (got) {
                ASSERT_EQ(*got, *want) << first << " " << second;
                ++valid;
            }
        }
    }
    iconv_close(cd);
    EXPECT_GT(valid, 7000); // JIS X 0208 alone has 6879 characters
}

TEST(TextB, LengthCountsCodePage932Bytes) {
    EXPECT_EQ(LenB_ASCII(QString()), 0);
    EXPECT_EQ(LenB_ASCII(QStringLiteral("ab")), 2);
    EXPECT_EQ(LenB_ASCII(QString::fromUtf8("次はｱ")), 5);
    EXPECT_EQ(LenB_ASCII(QString::fromUtf8("😀")), 1);
}

TEST(TextB, MidTakesWholeCharactersOfTheByteRange) {
    const QString t = QString::fromUtf8("aあbいう"); // bytes: a 82A0 b 82A2 82A4
    struct Case {
        int start, count;
        const char* expected;
    } cases[] = {
        {1, 2, "a"}, // cuts あ after its lead byte
        {2, 2, "あ"},
        {3, 2, "b"}, // starts on あ's trail byte: never a character of its
                     // own
        {1, 100, "aあbいう"},
        {7, 2, "う"},
        {8, 2, ""},  // trail byte only
        {9, 1, ""},  // past the end
        {0, 2, "a"}, // positions below 1 count from 1
        {-5, 7, "a"},
        {2, 0, ""},
        {2, -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MidB_ASCII(t, c.start, c.count), QString::fromUtf8(c.expected))
            << "start " << c.start << " count " << c.count;
}

TEST(TextB, PadToUnitsKeepsEveryCharacterWhole) {
    const struct {
        const char* text;
        const char* padded;
    } cases[] = {
        {"1番線", "1 番線"}, {"A駅前", "A 駅前"}, {"ABC駅", "ABC 駅"},    {"ﾊﾞｽ停", "ﾊﾞｽ 停"},
        {"AB駅", "AB駅"},    {"駅前", "駅前"},    {"1番2番", "1 番2 番"}, {"", ""},
        {"a😀駅", "a😀駅"}, // no code page 932 form: one byte, as LenB_ASCII counts it
    };
    for (const auto& c : cases) {
        const QString padded = PadToUnits(QString::fromUtf8(c.text));
        EXPECT_EQ(padded, QString::fromUtf8(c.padded)) << c.text;
        // Cut into 2-byte units, nothing is lost (what has no code page 932
        // form comes back as '?', as ever), and the units made in the same
        // pass are the units cut from the padded text.
        const UnitText made = ToUnits(QString::fromUtf8(c.text));
        EXPECT_EQ(made.text, padded);
        EXPECT_EQ(made.byteLength(), LenB_ASCII(padded)) << c.text;
        QString units;
        for (int i = 1; i <= LenB_ASCII(padded); i += 2) {
            units += MidB_ASCII(padded, i, 2);
            EXPECT_EQ(made.unit((i + 1) / 2), MidB_ASCII(padded, i, 2)) << c.text << " unit " << i;
        }
        EXPECT_EQ(units, Cp932::decodeLenient(Cp932::encodeLenient(padded))) << c.text;
    }
}

TEST(TextB, MidPairsHalfWidthCharacters) {
    const QString t = QString::fromUtf8("ｱｲｳ");
    EXPECT_EQ(MidB_ASCII(t, 1, 2), QString::fromUtf8("ｱｲ"));
    EXPECT_EQ(MidB_ASCII(t, 3, 2), QString::fromUtf8("ｳ"));
}

} // namespace

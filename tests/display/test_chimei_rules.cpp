// The rules of the stop-name line that need no window.
#include "display/ChimeiLayout.h"
#include "display/ChimeiSampler.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using namespace Chimei;

TEST(ChimeiLayout, EveryUnitCountWithAndWithoutPrefix) {
    struct Case {
        int units;
        bool prefix;
        Layout want;
    };
    // Each result is start, pitch and surface width, with pitch 0 where there is no second unit to
    // place. The width stays 432 up to 8 units, or 6 after the prefix, and then grows by 54 per
    // unit: 7 units after the prefix give 108 + 7 * 54 = 486.
    const Case cases[] = {
        {0, false, {0, 0, 432}},    {1, false, {188, 0, 432}},  {2, false, {135, 108, 432}},
        {3, false, {81, 108, 432}}, {4, false, {67, 81, 432}},  {5, false, {27, 81, 432}},
        {6, false, {21, 66, 432}},  {7, false, {18, 57, 432}},  {8, false, {0, 54, 432}},
        {9, false, {0, 54, 486}},   {20, false, {0, 54, 1080}}, {0, true, {0, 0, 432}},
        {1, true, {242, 0, 432}},   {2, true, {188, 108, 432}}, {3, true, {162, 81, 432}},
        {4, true, {135, 72, 432}},  {5, true, {135, 54, 432}},  {6, true, {108, 54, 432}},
        {7, true, {108, 54, 486}},  {8, true, {108, 54, 540}},  {18, true, {108, 54, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " units, prefix " << c.prefix);
        const Layout got = layoutFor(c.units, c.prefix);
        EXPECT_EQ(got.start, c.want.start);
        EXPECT_EQ(got.pitch, c.want.pitch);
        EXPECT_EQ(got.surfaceWidth, c.want.surfaceWidth);
    }
}

TEST(ChimeiLayout, ScrollThresholdCountsThePrefixAsFourBytes) {
    // The first argument counts bytes, not units, and scrolling starts at 18. With the prefix, 13
    // + 4 = 17 still fits and 14 + 4 = 18 does not.
    EXPECT_FALSE(scrolls(16, false));
    EXPECT_FALSE(scrolls(17, false)); // 8 whole units and a half
    EXPECT_TRUE(scrolls(18, false));
    EXPECT_FALSE(scrolls(13, true));
    EXPECT_TRUE(scrolls(14, true));
    EXPECT_FALSE(scrolls(0, false));
}

TEST(ChimeiRules, FirstCodeIsTheSignedCodePage932Code) {
    // Two-byte codes lie above 32767 and turn negative as a qint16: 0x82A0 is 33440, and 33440 -
    // 65536 = -32096. One-byte codes stay positive, so the sign separates the two kinds.
    EXPECT_EQ(firstCode(QStringLiteral("あ")), qint16(0x82A0 - 0x10000));
    EXPECT_EQ(firstCode(QStringLiteral("亜")), -30561); // 0x889F, the first kanji
    EXPECT_EQ(firstCode(QStringLiteral("AB")), 'A');
    EXPECT_EQ(firstCode(QStringLiteral("ｱ")), 0xB1); // half-width katakana is one byte
    EXPECT_EQ(firstCode(QStringLiteral("€")), '?');  // no code page 932 form
    EXPECT_EQ(firstCode(QString()), 0);
}

TEST(ChimeiRules, FaceForUnitAtTheCodeBoundaries) {
    struct Case {
        int mode;
        int k;
        Face want;
    };
    const Face G = Face::Gothic, M = Face::Mincho;
    // Modes 2 and 3 change face at -30561, the first kanji. Mode 4 is Gothic from -32177 to -32102
    // only; full-width Ａ, 0x8260 or -32160, falls in that range. Modes outside 1 to 4 act like 0.
    const Case cases[] = {
        {0, -32000, G}, {0, 65, G},     {7, -32000, G}, {-1, 65, G},    {1, -30000, M}, {1, 65, M},
        {2, -30562, M}, {2, -30561, G}, {2, 65, G},     {3, -30562, G}, {3, -30561, M}, {3, 65, M},
        {4, -32178, M}, {4, -32177, G}, {4, -32102, G}, {4, -32101, M}, {4, 65, M},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "FontMode " << c.mode << ", k " << c.k);
        EXPECT_EQ(faceForUnit(c.mode, qint16(c.k)), c.want);
    }
}

TEST(ChimeiRules, PrefixFacesByTsugiwaFontMode) {
    const Face G = Face::Gothic, M = Face::Mincho;
    EXPECT_EQ(faceForTsugi(0), G);
    EXPECT_EQ(faceForHa(0), G);
    EXPECT_EQ(faceForTsugi(1), G);
    EXPECT_EQ(faceForHa(1), M);
    EXPECT_EQ(faceForTsugi(2), M);
    EXPECT_EQ(faceForHa(2), M);
    EXPECT_EQ(faceForTsugi(3), M);
    EXPECT_EQ(faceForHa(3), G);
    // An empty result means that the mode names no face. The caller then keeps the face already
    // set on the sampler, which is how the face of the previous name carries over.
    EXPECT_FALSE(faceForTsugi(4).has_value());
    EXPECT_FALSE(faceForHa(-1).has_value());
}

TEST(ChimeiRules, ReplacedUnits) {
    EXPECT_EQ(replaceUnit(QStringLiteral("丨")), QStringLiteral("ー"));
    EXPECT_EQ(replaceUnit(QStringLiteral("｜")), QStringLiteral("－"));
    EXPECT_EQ(replaceUnit(QStringLiteral("↓")), QStringLiteral("→"));
    EXPECT_EQ(replaceUnit(QStringLiteral("↑")), QStringLiteral("←"));
    EXPECT_EQ(replaceUnit(QStringLiteral("→")), QStringLiteral("→"));
    // Only the full-width bar is replaced; the one-byte bar looks similar but stays as it is.
    EXPECT_EQ(replaceUnit(QStringLiteral("|")), QStringLiteral("|"));
}

TEST(ChimeiSampler, FamiliesResolveToTheIpaFacesAtA19PixelEm) {
    ChimeiSampler s;
    s.setFace(Face::Gothic);
    // QFontInfo reports the font that was really found, while QFont would just repeat the
    // requested family. The test therefore needs both IPA fonts installed.
    QFontInfo gothic(s.font());
    EXPECT_EQ(gothic.family(), QStringLiteral("IPAGothic"));
    EXPECT_EQ(gothic.pixelSize(), 19);
    s.setFace(Face::Mincho);
    EXPECT_EQ(QFontInfo(s.font()).family(), QStringLiteral("IPAMincho"));
}

TEST(ChimeiSampler, GlyphsArePureBlackOnWhite) {
    ChimeiSampler s;
    for (Face face : {Face::Gothic, Face::Mincho}) {
        for (bool bold : {false, true}) {
            // One sampler serves all four combinations, so the last glyph has to be wiped before
            // the next is counted.
            s.clear();
            s.setFace(face);
            s.setBold(bold);
            s.draw(QStringLiteral("東"));
            int black = 0, other = 0;
            for (int j = 0; j < ChimeiSampler::Size; ++j)
                for (int i = 0; i < ChimeiSampler::Size; ++i) {
                    // The mask drops the alpha byte, so black compares equal to 0. Grey from
                    // smoothed edges would be counted in other.
                    const QRgb p = s.image().pixel(i, j) & 0xFFFFFF;
                    black += p == 0;
                    other += p != 0 && p != 0xFFFFFF;
                }
            SCOPED_TRACE(testing::Message() << "face " << int(face) << " bold " << bold);
            EXPECT_GT(black, 60);
            EXPECT_EQ(other, 0);
        }
    }
}

TEST(ChimeiSampler, TheTwoFacesAndBoldDrawDifferentDots) {
    const auto dots = [](Face face, bool bold) {
        // A new sampler for each picture keeps face, weight and dots of one call out of the next.
        ChimeiSampler s;
        s.setFace(face);
        s.setBold(bold);
        s.draw(QStringLiteral("東"));
        return s.image();
    };
    EXPECT_NE(dots(Face::Gothic, false), dots(Face::Mincho, false));
    EXPECT_NE(dots(Face::Gothic, false), dots(Face::Gothic, true));
}

TEST(ChimeiSampler, RowAndColumn18NeverLight) {
    ChimeiSampler s;
    // A full block is the hardest case, because it inks as much of the cell as a glyph can. Dots 0
    // to 17 at 3 pixels each fill the 54-pixel cell exactly, so a dot 18 would run into the next
    // unit.
    s.draw(QStringLiteral("█"));
    int lit = 0;
    s.forEachDot([&](int i, int j) {
        ++lit;
        EXPECT_LT(i, 18);
        EXPECT_LT(j, 18);
    });
    // Without this the limits above would also pass if no dot were visited. At most 18 * 18 = 324
    // can be lit.
    EXPECT_GT(lit, 200);
    EXPECT_FALSE(s.isBlack(18, 0));
}

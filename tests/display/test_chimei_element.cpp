// What the stop-name line shows, read from the pixels of grab().
#include "ChimeiTestSupport.h"
#include "display/ChimeiLayout.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

const char16_t* const Bar = u"─"; // box drawing: black from the glyph's column 0

// Every drawing of the sampling surface since the last clear().
struct Drawings {
    std::vector<ChimeiSampler::Drawing> list;
    // The observer holds this, so a Drawings must stay where it was built and must exist as long
    // as names are set on the element. The tests declare it after their Line, so it is destroyed
    // first. Prefix units are recorded too, ahead of the units of the name.
    explicit Drawings(ChimeiCtl_DX& el) {
        el.sampler().setObserver([this](const ChimeiSampler::Drawing& d) { list.push_back(d); });
    }
    void clear() { list.clear(); }
};

} // namespace

TEST(ChimeiElement, DefaultsAndTheStoredColours) {
    Line line;
    ChimeiCtl_DX& el = line.el;
    EXPECT_EQ(el.size(), QSize(432, 56));
    EXPECT_EQ(el.BackColor(), RGB(128, 128, 128));
    EXPECT_EQ(el.ForeColor(), RGB(255, 190, 0));
    EXPECT_EQ(el.Speed(), 5);
    EXPECT_EQ(el.ScrollStartWait(), 1500);
    EXPECT_EQ(el.Appearance(), 1);
    EXPECT_EQ(el.TsugiwaColor(), RGB(255, 185, 121));
    EXPECT_EQ(el.TsugiwaMode(), 0);

    el.ReadProperties({{"BackColor", RGB(64, 64, 64)}, {"ForeColor", RGB(255, 192, 128)}});
    el.SetChimei(QStringLiteral("東"));
    const QImage img = shot(el);
    EXPECT_EQ(img.pixel(5, 5), rgbOf(RGB(64, 64, 64)));
    // Row 55 is the last of the 56 rows. The surface stands one pixel high, so this checks that
    // the background still reaches the bottom edge.
    EXPECT_EQ(img.pixel(5, 55), rgbOf(RGB(64, 64, 64)));
    EXPECT_FALSE(litColumns(img, rgbOf(RGB(255, 192, 128))).empty());
}

TEST(ChimeiElement, OneCharacterStandsAt188OrAt242AfterThePrefix) {
    // The prefix of mode 2 takes 108 pixels on the left, which moves the middle of the remaining
    // space 54 pixels to the right: 188 + 54 = 242.
    for (int mode : {0, 2}) {
        Line line;
        line.el.setTsugiwaMode(mode);
        line.el.SetChimei(QString::fromUtf16(Bar));
        // Only the colour of the name is searched. The prefix is drawn in TsugiwaColor, so it
        // cannot be mistaken for the first column of the name.
        const auto cols = litColumns(shot(line.el), rgbOf(line.el.ForeColor()));
        ASSERT_FALSE(cols.empty());
        EXPECT_EQ(cols.front(), mode ? 242 : 188);
        // The 18th dot starts at 17 * 3 = 51 and is two pixels wide, so the last lit column is 52
        // past the first, not 53.
        EXPECT_EQ(cols.back(), cols.front() + 52); // 18 dots on a 3-pixel pitch
        EXPECT_FALSE(line.el.scrolling());
    }
}

TEST(ChimeiElement, DotsAreTwoByTwoOnAThreePixelPitch) {
    Line line;
    line.el.SetChimei(QString::fromUtf16(Bar));
    const QImage img = shot(line.el);
    const QRgb fore = rgbOf(line.el.ForeColor());
    // The bar is row 9 of the glyph: surface rows 27 and 28, shown one pixel
    // higher because the surface stands at y -1.
    for (int x = 188; x < 188 + 54; ++x) {
        // Remainders 0 and 1 are the dot and 2 is the gap: 188 and 189 are lit, 190 is not.
        const bool lit = (x - 188) % 3 != 2;
        EXPECT_EQ(img.pixel(x, 26) == fore, lit) << x;
        EXPECT_EQ(img.pixel(x, 27) == fore, lit) << x;
        // Window row 28 is surface row 29, the gap row that closes glyph row 9 (surface rows 27 to
        // 29).
        EXPECT_NE(img.pixel(x, 28), fore) << x;
    }
}

TEST(ChimeiElement, FullLinesStandStillAndOneMoreUnitScrolls) {
    struct Case {
        int prefixMode;
        int units;
        bool scrolls;
        int width;
        int firstLit;
    };
    // The limits on both sides of scrolling. A full line is 8 * 54 = 432 pixels, or 108 for the
    // prefix plus 6 * 54. One more unit makes the surface 486 wide, which no longer fits the
    // window.
    const Case cases[] = {{0, 8, false, 432, 0},
                          {0, 9, true, 486, 0},
                          {2, 6, false, 432, 108},
                          {2, 7, true, 486, 108}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " units, prefix " << c.prefixMode);
        Line line;
        line.el.setTsugiwaMode(c.prefixMode);
        line.el.SetChimei(repeated(Bar, c.units));
        EXPECT_EQ(line.el.scrolling(), c.scrolls);
        EXPECT_EQ(line.el.textWidth(), c.width);
        // textImage() is the surface itself, so cells outside the window can be read as well: the
        // seventh unit after the prefix is looked up at 108 + 6 * 54 = 432. Row 27 is the first
        // row of the bar without the one-pixel shift seen in shot().
        const QRgb fore = rgbOf(line.el.ForeColor());
        // The whole name is on the surface, cell by cell.
        for (int u = 0; u < c.units; ++u)
            EXPECT_EQ(line.el.textImage().pixel(c.firstLit + 54 * u, 27), fore) << "unit " << u;
        // Taken before the clock moves, and used only for names that stand still.
        const auto cols = litColumns(shot(line.el), fore);
        if (c.scrolls) {
            // The first cycle brings it in from just right of the window.
            ASSERT_TRUE(line.clock->step());
            // The default speed of 5 has no whole part when divided by 200, so the first cycle
            // places the surface at exactly 432, one window width to the right, and nothing of it
            // is visible yet.
            EXPECT_EQ(line.el.textLeft(), 432.0f);
            EXPECT_TRUE(litColumns(shot(line.el), fore).empty());
        } else {
            EXPECT_EQ(line.el.textLeft(), 0.0f);
            ASSERT_FALSE(cols.empty());
            EXPECT_EQ(cols.front(), c.firstLit);
            // The last cell starts at 432 - 54 = 378 and its last lit column is 378 + 52 = 430.
            EXPECT_EQ(cols.back(), 430);
        }
    }
}

TEST(ChimeiElement, TwoHalfWidthCharactersShareOneCell) {
    Line line;
    Drawings drawn(line.el);
    line.el.SetChimei(QStringLiteral("12"));
    // One drawing means that both characters were put into one unit. The size is asserted before
    // the list is indexed.
    ASSERT_EQ(drawn.list.size(), 1u);
    EXPECT_EQ(drawn.list[0].text, QStringLiteral("12"));
    const auto cols = litColumns(shot(line.el), rgbOf(line.el.ForeColor()));
    ASSERT_FALSE(cols.empty());
    // A two-byte text is one unit: the single-character place at 188.
    EXPECT_GE(cols.front(), 188);
    EXPECT_LT(cols.back(), 188 + 54);
    // A half-width character has 27 of the 54 pixels, so the first one must begin before column
    // 215 and the second must reach 215 or beyond.
    EXPECT_LT(cols.front(), 188 + 27); // "1" in the left half
    EXPECT_GE(cols.back(), 188 + 27);  // "2" in the right half

    // Four half-width characters are two units, at the two-unit places.
    drawn.clear();
    line.el.SetChimei(QStringLiteral("1234"));
    ASSERT_EQ(drawn.list.size(), 2u);
    EXPECT_EQ(drawn.list[1].text, QStringLiteral("34"));
}

TEST(ChimeiElement, AnOddRunOfOneByteCharactersLosesNothing) {
    // "1番線" showed only "1": 番 straddled a unit boundary and was dropped
    // with everything after it. A space goes before it now.
    const struct {
        // A unit holds two bytes of code page 932. In the last row the voicing mark is a one-byte
        // character of its own, so it fills the first unit together with ﾊ, and ｽ is the one left
        // over that needs the space.
        const char* text;
        std::vector<const char*> units;
    } cases[] = {
        {"1番線", {"1 ", "番", "線"}},
        {"A駅前", {"A ", "駅", "前"}},
        {"ABC駅", {"AB", "C ", "駅"}},
        {"ﾊﾞｽ停", {"ﾊﾞ", "ｽ ", "停"}},
    };
    for (const auto& c : cases) {
        Line line;
        Drawings drawn(line.el);
        line.el.SetChimei(QString::fromUtf8(c.text));
        ASSERT_EQ(drawn.list.size(), c.units.size()) << c.text;
        for (size_t i = 0; i < c.units.size(); ++i)
            EXPECT_EQ(drawn.list[i].text, QString::fromUtf8(c.units[i])) << c.text;
        // The last unit stands where a name of as many units has its last one.
        const Chimei::Layout layout = Chimei::layoutFor(int(c.units.size()), false);
        // Three units start at 81 with a pitch of 108, so the last one stands at 81 + 2 * 108 =
        // 297 and its dots must lie in 297 to 350. A unit lost at the end would leave those
        // columns dark.
        const int lastX = layout.start + layout.pitch * int(c.units.size() - 1);
        const auto cols = litColumns(shot(line.el), rgbOf(line.el.ForeColor()));
        ASSERT_FALSE(cols.empty()) << c.text;
        EXPECT_GE(cols.back(), lastX) << c.text;
        EXPECT_LT(cols.back(), lastX + Chimei::CellWidth) << c.text;
    }
}

TEST(ChimeiElement, ReplacedCharactersLookLikeTheirReplacements) {
    // Builds a new element for each text, so two pictures can differ only through the text and not
    // through what was drawn before.
    const auto dots = [](const QString& text) {
        Line line;
        line.el.SetChimei(text);
        return shot(line.el);
    };
    EXPECT_EQ(dots(QStringLiteral("丨")), dots(QStringLiteral("ー")));
    EXPECT_EQ(dots(QStringLiteral("↑")), dots(QStringLiteral("←")));
    // Guards the comparison above: the two equalities would also hold if arrows were drawn alike
    // or not at all.
    EXPECT_NE(dots(QStringLiteral("↑")), dots(QStringLiteral("↓")));

    Line line;
    Drawings drawn(line.el);
    // The observer sees the text after replacement, so this checks the unit that is really drawn.
    // The final → is not replaced and must come through unchanged.
    line.el.SetChimei(QStringLiteral("丨｜↓↑→"));
    std::vector<QString> texts;
    for (const auto& d : drawn.list)
        texts.push_back(d.text);
    EXPECT_EQ(texts, (std::vector<QString>{"ー", "－", "→", "←", "→"}));
}

TEST(ChimeiElement, FaceOfEachKindOfCharacterUnderEachFontMode) {
    using F = Chimei::Face;
    const F G = F::Gothic, M = F::Mincho;
    // The order must match the four entries of Case::want, which are indexed with the same i.
    const QString chars[] = {"東", "あ", "Ａ", "A"}; // kanji, kana, full-width, half-width
    struct Case {
        int fontMode;
        F want[4];
    };
    // Modes 2 and 3 are opposites of each other. Mode 4 singles out the full-width letter for
    // Gothic, and an unknown mode such as 9 gives the same faces as 0.
    const Case cases[] = {{0, {G, G, G, G}}, {1, {M, M, M, M}}, {2, {G, M, M, G}},
                          {3, {M, G, G, M}}, {4, {M, M, G, M}}, {9, {G, G, G, G}}};
    for (const Case& c : cases) {
        Line line;
        Drawings drawn(line.el);
        line.el.setFontMode(qint16(c.fontMode));
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "FontMode " << c.fontMode << ", " << i);
            // The element is kept for all four characters, so the list is emptied to leave one
            // drawing per name.
            drawn.clear();
            line.el.SetChimei(chars[i]);
            ASSERT_EQ(drawn.list.size(), 1u);
            EXPECT_EQ(drawn.list[0].face, c.want[i]);
            EXPECT_EQ(drawn.list[0].pixelSize, 19);
        }
    }
}

TEST(ChimeiElement, BoldFollowsFontBold) {
    Line line;
    Drawings drawn(line.el);
    line.el.setFontBold(true);
    // The name is set again after each change of FontBold, so that it is drawn with the new
    // setting. The bold picture is taken before the second name replaces it.
    line.el.SetChimei(QStringLiteral("東"));
    const QImage bold = shot(line.el);
    line.el.setFontBold(false);
    line.el.SetChimei(QStringLiteral("東"));
    ASSERT_EQ(drawn.list.size(), 2u);
    EXPECT_TRUE(drawn.list[0].bold);
    EXPECT_FALSE(drawn.list[1].bold);
    EXPECT_NE(bold, shot(line.el));
}

TEST(ChimeiElement, PrefixModes) {
    // 0: nothing in the prefix colour; 1: a small "は" lower down; 2: both full size.
    QImage shots[3];
    for (int mode = 0; mode <= 2; ++mode) {
        Line line;
        Drawings drawn(line.el);
        line.el.setTsugiwaMode(mode);
        line.el.SetChimei(QStringLiteral("東"));
        shots[mode] = shot(line.el);
        const auto cols = litColumns(shots[mode], rgbOf(line.el.TsugiwaColor()));
        if (mode == 0) {
            EXPECT_TRUE(cols.empty());
            ASSERT_EQ(drawn.list.size(), 1u);
            continue;
        }
        // Two drawings for the prefix, then one for the name. The indexes below rely on this
        // order.
        ASSERT_EQ(drawn.list.size(), 3u);
        EXPECT_EQ(drawn.list[0].text, QStringLiteral("次"));
        EXPECT_EQ(drawn.list[0].pixelSize, 19);
        EXPECT_EQ(drawn.list[1].text, QStringLiteral("は"));
        EXPECT_EQ(drawn.list[1].pixelSize, mode == 1 ? 16 : 19);
        EXPECT_EQ(drawn.list[1].y, mode == 1 ? 4 : 0);
        // The name's unit after it is back at full size.
        EXPECT_EQ(drawn.list[2].pixelSize, 19);
        EXPECT_EQ(drawn.list[2].y, 0);
        ASSERT_FALSE(cols.empty());
        // The prefix has two cells of 54 pixels, columns 0 to 107. The check after this one needs
        // a lit column from 54 on, which shows that the second cell is not empty.
        EXPECT_LT(cols.back(), 108);
        EXPECT_TRUE(std::any_of(cols.begin(), cols.end(), [](int x) { return x >= 54; }));
    }
    // The smaller size and lower place of mode 1 must show in the pixels too, not just in the
    // recorded drawings.
    EXPECT_NE(shots[1], shots[2]);
}

TEST(ChimeiElement, PrefixModeOutOfRangeIsWrittenAsZero) {
    for (int mode : {3, -1}) {
        Line line;
        // Starting from 2 tells a write of zero apart from a write that is ignored, which would
        // leave 2 behind.
        line.el.setTsugiwaMode(2);
        line.el.setTsugiwaMode(mode);
        EXPECT_EQ(line.el.TsugiwaMode(), 0);
        // Seven units would scroll if the prefix still counted, since 7 * 54 + 108 = 486 is more
        // than 432. Standing still shows that the layout also works without it.
        line.el.SetChimei(repeated(Bar, 7));
        EXPECT_FALSE(line.el.scrolling()); // the threshold without the prefix is 9 units
        EXPECT_TRUE(litColumns(shot(line.el), rgbOf(line.el.TsugiwaColor())).empty());
        line.el.SetChimei(repeated(Bar, 9));
        EXPECT_TRUE(line.el.scrolling());
    }
}

TEST(ChimeiElement, PrefixFacesAndTheFaceCarriedOver) {
    using F = Chimei::Face;
    struct Case {
        int fontMode; // of the name drawn before
        int tsugiwaFontMode;
        F tsugi, ha;
    };
    // Modes 0 to 3 name both faces, whatever was drawn before: the first row gives Gothic after a
    // Mincho name. Mode 4 names none, so the prefix takes the face the previous name left behind,
    // Mincho in one row and Gothic in the other.
    const Case cases[] = {{1, 0, F::Gothic, F::Gothic}, {0, 1, F::Gothic, F::Mincho},
                          {0, 2, F::Mincho, F::Mincho}, {1, 3, F::Mincho, F::Gothic},
                          {1, 4, F::Mincho, F::Mincho}, {0, 4, F::Gothic, F::Gothic}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "TsugiwaFontMode " << c.tsugiwaFontMode);
        Line line;
        line.el.setFontMode(qint16(c.fontMode));
        line.el.SetChimei(QStringLiteral("東"));
        // Attached only after the first name, so entries 0 and 1 are the prefix of the second one.
        Drawings drawn(line.el);
        line.el.setTsugiwaMode(1);
        line.el.setTsugiwaFontMode(qint16(c.tsugiwaFontMode));
        line.el.SetChimei(QStringLiteral("東"));
        ASSERT_GE(drawn.list.size(), 2u);
        EXPECT_EQ(drawn.list[0].face, c.tsugi);
        EXPECT_EQ(drawn.list[1].face, c.ha);
    }
}

TEST(ChimeiElement, EmptyTextBlanksTheLineOnly) {
    Line line;
    ChimeiCtl_DX& el = line.el;
    el.setTsugiwaMode(1);
    el.setSpeed(300);
    el.SetChimei(QStringLiteral("東京"));
    ASSERT_FALSE(litColumns(shot(el), rgbOf(el.ForeColor())).empty());
    el.SetChimei(QString());
    const QImage img = shot(el);
    EXPECT_TRUE(litColumns(img, rgbOf(el.ForeColor())).empty());
    EXPECT_TRUE(litColumns(img, rgbOf(el.TsugiwaColor())).empty());
    // Two units after the prefix start at 188, so column 200 lies in the cell where 東 stood.
    EXPECT_EQ(img.pixel(200, 30), rgbOf(el.BackColor()));
    EXPECT_EQ(el.TsugiwaMode(), 1);
    EXPECT_EQ(el.Speed(), 300);
}

TEST(ChimeiElement, BackColorWriteWipesTheName) {
    Line line;
    line.el.SetChimei(QStringLiteral("東京"));
    line.el.setBackColor(RGB(0, 0, 255));
    const QImage img = shot(line.el);
    EXPECT_TRUE(litColumns(img, rgbOf(line.el.ForeColor())).empty());
    // Two units without a prefix start at 135, so column 150 was inside the first cell. The name
    // is not drawn again on the new colour.
    EXPECT_EQ(img.pixel(150, 30), rgbOf(RGB(0, 0, 255)));
    EXPECT_EQ(img.pixel(0, 55), rgbOf(RGB(0, 0, 255)));
}

TEST(ChimeiElement, PersistedPropertiesInOrderWithoutChecks) {
    EXPECT_EQ(ChimeiCtl_DX::persistedKeys(),
              (QStringList{"BackColor", "ForeColor", "Speed", "ScrollStartWait", "Mode",
                           "Appearance", "FontMode", "FontBold", "TsugiwaMode", "TsugiwaColor",
                           "TsugiwaFontMode", "TsugiwaBold"}));
    Line line;
    line.el.setSpeed(900);
    // The setters would turn 7 into 0, but reading stores the values as they are, including
    // negative ones.
    line.el.ReadProperties({{"TsugiwaMode", 7}, {"Speed", -3}, {"ScrollStartWait", -50}});
    EXPECT_EQ(line.el.TsugiwaMode(), 7); // a read is not a write
    EXPECT_EQ(line.el.Speed(), -3);
    EXPECT_EQ(line.el.ScrollStartWait(), -50);
    EXPECT_EQ(line.el.ForeColor(), RGB(255, 190, 0)); // missing keys take the defaults

    const auto written = line.el.WriteProperties();
    ASSERT_EQ(written.size(), 12);
    EXPECT_EQ(written[0].first, QStringLiteral("BackColor"));
    // Index 8 is TsugiwaMode in the key order above. The 7 is written back unchanged, so reading
    // and writing do not alter a stored value.
    EXPECT_EQ(written[8].second.toInt(), 7);
    EXPECT_EQ(written[11].first, QStringLiteral("TsugiwaBold"));

    // A prefix mode read as 7 still draws the prefix, at full size.
    line.el.SetChimei(QStringLiteral("東"));
    EXPECT_FALSE(litColumns(shot(line.el), rgbOf(line.el.TsugiwaColor())).empty());
}

TEST(ChimeiElement, BadInputIsDrawnOrSkipped) {
    struct Case {
        QString text;
        bool scrolls;
    };
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral("a"), false},                          // one byte: c = 0, at x 0
        {QStringLiteral("あいa"), false},                      // odd byte count
        {QStringLiteral("€\U0001F600"), false},                // no code page 932 form: '?'
        {QStringLiteral("①㈱髙ｱｲ"), false},                    // NEC and IBM extensions, kana
        {QString(QChar(0xD800)) + QStringLiteral("x"), false}, // a lone surrogate
        {QStringLiteral("あ").repeated(500), true},            // 1,000 bytes
        {QStringLiteral("あ").repeated(100000), true},         // far more than a surface holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(8).toStdString());
        Line line;
        line.el.setTsugiwaMode(1);
        line.el.SetChimei(c.text);
        EXPECT_EQ(line.el.scrolling(), c.scrolls);
        // The surface is capped at 600 cells, or 32,400 pixels. The 500-character name needs 108 +
        // 27,000 and stays below that, while the 100,000-character one has to be cut.
        EXPECT_LE(line.el.textWidth(), 600 * 54);
        // step() returns false when no wake-up waits, which ends the loop early. For scrolling
        // names it runs a few cycles over the very wide surface.
        for (int i = 0; i < 5 && line.clock->step(); ++i) {
        }
    }
    Line line;
    line.el.SetChimei(QStringLiteral("あ").repeated(500));
    EXPECT_EQ(line.el.textWidth(), 500 * 54);
    const auto cols = litColumns(line.el.textImage(), rgbOf(line.el.ForeColor()));
    ASSERT_FALSE(cols.empty());
    EXPECT_GE(cols.back(), 499 * 54); // the last character is on the surface
}

TEST(ChimeiElement, APressOnTheLineDoesNotReachTheWindow) {
    // Qt passes a mouse press on to the parent widget when the child ignores it, so this parent
    // counts the presses that get through.
    struct Face : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    } face;
    auto* clock = new FakeClock;
    // The parent deletes the element, and the element owns the clock, so neither raw pointer is
    // deleted here.
    auto* el = new ChimeiCtl_DX(&face, std::unique_ptr<ChimeiClock>(clock));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(el, &press);
    EXPECT_EQ(face.presses, 0);
}

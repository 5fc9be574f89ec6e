#include "display/DegitFace.h"
#include "display/K_Degit.h"

#include <gtest/gtest.h>

namespace {

const QColor kBack(0, 0, 0);

// The pixels of one position of an element of one position.
QImage position(int style, int size, QChar c, bool showUnlit) {
    K_Degit d;
    d.setBackColor(RGB(0, 0, 0));
    d.setBaseForeColor(showUnlit ? RGB(0, 0, 255) : RGB(0, 0, 0));
    d.setDegitForeColor(RGB(255, 0, 0));
    d.setDegitStyle(static_cast<qint16>(style));
    d.setDegitSize(static_cast<qint16>(size));
    d.setKeta(1);
    d.setValue(QString(c));
    return d.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool lit(const QImage& img, int x, int y) {
    return img.pixelColor(x, y) != kBack;
}

TEST(DegitFace, EveryCharacterLightsOnlySegmentsOfTheUnlitEight) {
    for (int size = 0; size < 4; ++size) {
        for (int style = 0; style < 3; ++style) {
            const QImage eight = position(style, size, QLatin1Char('8'), false);
            for (QChar c : QStringLiteral("0123456789-")) {
                SCOPED_TRACE(testing::Message() << "size " << size << " style " << style << " char "
                                                << char(c.unicode()));
                const QImage img = position(style, size, c, false);
                int count = 0;
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x)
                        if (lit(img, x, y)) {
                            ++count;
                            ASSERT_TRUE(lit(eight, x, y)) << x << "," << y;
                        }
                EXPECT_GT(count, 0);
                if (c != QLatin1Char('8')) {
                    EXPECT_NE(img, eight);
                }
            }
            // The space lights nothing.
            const QImage space = position(style, size, QLatin1Char(' '), false);
            for (int y = 0; y < space.height(); ++y)
                for (int x = 0; x < space.width(); ++x)
                    ASSERT_FALSE(lit(space, x, y));
        }
    }
}

TEST(DegitFace, LitCharacterCoversTheUnlitEightUnderIt) {
    // The lit "8" lies exactly on the unlit one: no unlit pixel sticks out
    // beside it (edge pixels blend both colours, as drawn text does).
    for (int size = 0; size < 4; ++size)
        for (int style = 0; style < 3; ++style) {
            const QImage img = position(style, size, QLatin1Char('8'), true);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixelColor(x, y).blue() > 0) {
                        ASSERT_GT(img.pixelColor(x, y).red(), 0)
                            << size << " " << style << " " << x << "," << y;
                    }
        }
}

TEST(DegitFace, EveryPositionHasTheAdvanceOfItsSizeClass) {
    const int pitches[] = {13, 17, 19, 11};
    for (int size = 0; size < 4; ++size) {
        for (int style = 0; style < 3; ++style) {
            SCOPED_TRACE(testing::Message() << "size " << size << " style " << style);
            K_Degit d;
            d.setDegitStyle(static_cast<qint16>(style));
            d.setDegitSize(static_cast<qint16>(size));
            d.setKeta(5);
            d.setValue(QStringLiteral("-8 10"));
            ASSERT_EQ(d.width(), 5 * pitches[size]);
            const QImage img = d.grab().toImage();
            const int p = pitches[size];
            // Every position is drawn in its own column block: block 1 ("8")
            // equals the reference of "8" at position 0, and so on.
            const QString text = QStringLiteral("-8 10");
            for (int i = 0; i < 5; ++i) {
                K_Degit one;
                one.setDegitStyle(static_cast<qint16>(style));
                one.setDegitSize(static_cast<qint16>(size));
                one.setKeta(1);
                one.setValue(text.mid(i, 1));
                EXPECT_EQ(img.copy(i * p, 0, p, img.height()), one.grab().toImage()) << i;
            }
            EXPECT_EQ(DegitFace::textWidth(text, size, 0), 5 * p);
        }
    }
}

TEST(DegitFace, TheThreeStylesLookDifferent) {
    for (int size = 0; size < 4; ++size) {
        const QImage a = position(0, size, QLatin1Char('8'), false);
        const QImage b = position(1, size, QLatin1Char('8'), false);
        const QImage c = position(2, size, QLatin1Char('8'), false);
        EXPECT_NE(a, b);
        EXPECT_NE(b, c);
        EXPECT_NE(a, c);
        // Styles beyond the three draw as the first.
        EXPECT_EQ(position(7, size, QLatin1Char('8'), false), a);
        EXPECT_EQ(position(-1, size, QLatin1Char('8'), false), a);
    }
}

} // namespace

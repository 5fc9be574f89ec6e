#include "display/DegitFace.h"
#include "display/K_Degit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
    // The lit "8" lies exactly on the unlit one: no unlit pixel is left
    // beside it or blended into its edges.
    for (int size = 0; size < 4; ++size)
        for (int style = 0; style < 3; ++style) {
            const QImage img = position(style, size, QLatin1Char('8'), true);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    ASSERT_EQ(img.pixelColor(x, y).blue(), 0)
                        << size << " " << style << " " << x << "," << y;
        }
}

TEST(DegitFace, SegmentsAreCrispWholePixels) {
    // Every pixel is the background, the unlit colour or the lit colour:
    // no fringe, and no segment that never reaches the lit colour.
    const QColor unlit(0, 0, 255), litColour(255, 0, 0);
    for (int size = 0; size < 4; ++size)
        for (int style = 0; style < 3; ++style)
            for (QChar c : QStringLiteral("0123456789-")) {
                const QImage img = position(style, size, c, true);
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x) {
                        const QColor px = img.pixelColor(x, y);
                        ASSERT_TRUE(px == kBack || px == unlit || px == litColour)
                            << size << " " << style << " " << char(c.unicode()) << " " << x << ","
                            << y << " " << px.name().toStdString();
                    }
            }
}

// Lengths of the runs of lit pixels along a row or a column.
std::vector<int> runs(const QImage& img, bool alongRow, int at) {
    std::vector<int> out;
    const int n = alongRow ? img.width() : img.height();
    int run = 0;
    for (int i = 0; i <= n; ++i) {
        const bool on = i < n && lit(img, alongRow ? i : at, alongRow ? at : i);
        if (on) {
            ++run;
        } else if (run) {
            out.push_back(run);
            run = 0;
        }
    }
    return out;
}

TEST(DegitFace, TheEightFillsItsPositionWithBoldSegments) {
    // As on a real display: the digit spans all but a pixel above and below
    // and a small gap to its neighbour, with segments two pixels or more.
    const int pitches[] = {13, 17, 19, 11};
    const int heights[] = {20, 26, 29, 15};
    for (int size = 0; size < 4; ++size)
        for (int style = 0; style < 3; ++style) {
            SCOPED_TRACE(testing::Message() << "size " << size << " style " << style);
            const QImage img = position(style, size, QLatin1Char('8'), false);
            int x0 = img.width(), x1 = -1, y0 = img.height(), y1 = -1;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (lit(img, x, y)) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x);
                        y0 = std::min(y0, y), y1 = std::max(y1, y);
                    }
            EXPECT_EQ(y0, 1);
            EXPECT_EQ(y1, heights[size] - 2);
            EXPECT_GE(x1 - x0 + 1, pitches[size] - 3);
            EXPECT_LT(x1, pitches[size] - 1) << "no gap to the next position";

            // Down the middle: the three horizontal segments.
            const std::vector<int> across = runs(img, false, (x0 + x1) / 2);
            ASSERT_EQ(across.size(), 3u);
            for (int r : across)
                EXPECT_GE(r, 2);
            // Through the upper and the lower opening: two verticals each.
            for (int y : {y0 + (y1 - y0) / 4, y1 - (y1 - y0) / 4}) {
                const std::vector<int> row = runs(img, true, y);
                ASSERT_EQ(row.size(), 2u) << "row " << y;
                for (int r : row)
                    EXPECT_GE(r, 2) << "row " << y;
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

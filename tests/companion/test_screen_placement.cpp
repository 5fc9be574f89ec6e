#include "companion/ScreenPlacement.h"

#include <gtest/gtest.h>

namespace {

const QRect kScreen(0, 0, 1280, 1024);
const QRect kRight(1280, 0, 1920, 1080); // a second screen to its right
const QSize kPanel(353, 173);

TEST(ScreenPlacement, APlaceInReachStaysAndOneOffEveryScreenComesBackWhole) {
    const struct {
        QPoint at;
        QList<QRect> screens;
        QPoint expected;
    } cases[] = {
        {{927, 851}, {kScreen}, {927, 851}},   // the first-start place
        {{1180, 994}, {kScreen}, {1180, 994}}, // exactly 100 × 30 on the screen
        {{-253, 0}, {kScreen}, {0, 0}},        // its caption off the left edge
        {{1162, 1008}, {kScreen}, {927, 851}}, // saved at another size: 16 rows short
        {{1181, 500}, {kScreen}, {927, 500}},  // one pixel too far right
        {{-5000, -5000}, {kScreen}, {0, 0}},
        {{3300, 200}, {kScreen, kRight}, {2847, 200}}, // the nearer screen is the right one
        {{1500, 100}, {kScreen, kRight}, {1500, 100}},
        {{1162, 1008}, {}, {1162, 1008}}, // no screen known: nothing to judge by
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenPlacement::inReach(QRect(c.at, kPanel), c.screens), c.expected)
            << c.at.x() << "," << c.at.y();
    // A window larger than the screen keeps its top-left on it.
    EXPECT_EQ(ScreenPlacement::inReach(QRect(QPoint(2000, 2000), QSize(1500, 1100)), {kScreen}),
              QPoint(0, 0));
}

TEST(ScreenPlacement, AWidenedWindowMovesLeftJustEnough) {
    const struct {
        QRect frame;
        QPoint expected;
    } cases[] = {
        {{927, 851, 353, 173}, {927, 851}},
        {{927, 851, 594, 173}, {686, 851}}, // the preview opened at the first-start place
        {{100, 851, 594, 173}, {100, 851}},
        {{900, 10, 1400, 173}, {0, 10}},    // wider than the screen: its left edge
        {{-50, 851, 594, 173}, {-50, 851}}, // top-left on no screen: left as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenPlacement::keepRightEdge(c.frame, {kScreen}), c.expected)
            << c.frame.x() << "+" << c.frame.width();
    EXPECT_EQ(ScreenPlacement::keepRightEdge(QRect(1500, 0, 594, 100), {kScreen, kRight}),
              QPoint(1500, 0));
    EXPECT_EQ(ScreenPlacement::keepRightEdge(QRect(2900, 0, 594, 100), {kScreen, kRight}),
              QPoint(2606, 0));
}

} // namespace

// The display's scene: its state as the ports write it, and its pictures
// against the real window's.
#include "ChimeiTestSupport.h"
#include "DegitReader.h"
#include "display/DisplayScene.h"
#include "display/DisplayState.h"
#include "display/DisplayStateWriter.h"
#include "display/Form1.h"
#include "support/ImageDifference.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

const QString kLongName = QStringLiteral("東京駅八重洲口前停留所"); // 11 units, scrolls

TEST(DisplayStateWriter, PlainNumberTextsBecomeNumbersOthersStayText) {
    DisplayState s;
    DisplayStateWriter cells(s);
    cells.setValue(1, QStringLiteral("0"));
    EXPECT_EQ(s.cell(1).Value(), DegitValue(0));
    EXPECT_EQ(readDigits(s.cell(1)), QStringLiteral("    ")); // zero mode 0: unlit
    cells.setValue(2, QStringLiteral("-1"));
    EXPECT_EQ(s.cell(2).Value(), DegitValue(-1));
    cells.setValue(3, QStringLiteral("007"));
    EXPECT_EQ(s.cell(3).Value(), DegitValue(QStringLiteral("007")));
    cells.setText(4, QStringLiteral("0"));
    EXPECT_EQ(readDigits(s.cell(4)), QStringLiteral("   0"));
    cells.setNumber(5, 60000);
    EXPECT_EQ(readDigits(s.cell(5)), QStringLiteral("0000")); // the last four of 60000
    // Cells and labels outside 1..40 are not there.
    const DisplayState before = s;
    cells.setNumber(0, 5);
    cells.setNumber(41, 5);
    cells.ResetDegit(41, true);
    cells.setCaption(0, QStringLiteral("x"));
    cells.setCaption(41, QStringLiteral("x"));
    for (int n = 1; n <= 40; ++n) {
        EXPECT_EQ(s.cell(n).Value(), before.cell(n).Value()) << n;
        EXPECT_EQ(s.labels.caption(n), before.labels.caption(n)) << n;
    }
}

TEST(DisplayStateWriter, CaptionsAndTheFaceOfLabelOne) {
    DisplayState s;
    DisplayStateWriter labels(s);
    labels.setCaption(40, QStringLiteral("４０"));
    EXPECT_EQ(s.labels.caption(40), QStringLiteral("４０"));
    labels.setLabelOneFace(TicketLabelsPort::Face::PGothic);
    EXPECT_EQ(s.labels.labelOneFace, TicketLabelsPort::Face::PGothic);
    const QFont words = DisplayScene::labelFont(TicketLabelsPort::Face::PGothic);
    EXPECT_EQ(QFontInfo(words).family(), QStringLiteral("IPAPGothic"));
    EXPECT_DOUBLE_EQ(words.pointSizeF(), 9.75);
    labels.setLabelOneFace(TicketLabelsPort::Face::Number);
    EXPECT_EQ(DisplayScene::labelFont(s.labels.labelOneFace).family(), QStringLiteral("K_NumC2"));
}

// Without a window to move it, the line must stand where the element's own
// scroll puts it at the same moment: at every wake-up, through the pause
// after the name has left and its return.
TEST(StopNameLine, TheScrollTimeGivesWhereTheElementsScrollIs) {
    struct Case {
        qint16 speed;
        qint32 wait;
    };
    for (const Case c : {Case{5, 1500}, Case{200, 100}, Case{1000, 0}, Case{0, 700}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " wait " << c.wait);
        Line element;
        element.el.setSpeed(c.speed);
        element.el.setScrollStartWait(c.wait);
        element.el.setTsugiwaMode(1);
        StopNameLine line;
        line.setSpeed(c.speed);
        line.setScrollStartWait(c.wait);
        line.setTsugiwaMode(1);
        ASSERT_EQ(line.SetChimei(kLongName), StopNameLine::Shown::Scrolls);
        element.el.SetChimei(kLongName);
        EXPECT_EQ(line.textImage(), element.el.textImage());
        EXPECT_EQ(line.leftAt(-1), element.el.textLeft());
        int wraps = 0;
        float last = element.el.textLeft();
        for (int wake = 0; wake < 1500 && element.clock->step(); ++wake) {
            const float left = element.el.textLeft();
            wraps += left > last;
            last = left;
            // With no start wait the name comes in again at the same moment
            // it left: the line stands where the last wake-up of a moment
            // puts it.
            const std::optional<double> next = element.clock->pending;
            if (next && *next <= element.clock->now)
                continue;
            ASSERT_EQ(line.leftAt(element.clock->now), left) << "at " << element.clock->now;
            // Between two wake-ups the line stays put.
            if (next) {
                ASSERT_EQ(line.leftAt((element.clock->now + *next) / 2), left);
            }
        }
        if (c.speed >= 200) {
            EXPECT_GT(wraps, 0) << "the case should see the name come round again";
        }
    }
}

// A picture of the line any time later, however far (a shot's scroll time
// of days, a long trip's last stop), comes at once and stands where the same
// moment of an early round has it.
TEST(StopNameLine, ATimeManyRoundsOnIsTheSameMomentOfAnEarlyRound) {
    for (const qint16 speed : {200, 1000}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        Line element;
        element.el.setSpeed(speed);
        element.el.setScrollStartWait(100);
        StopNameLine line;
        line.setSpeed(speed);
        line.setScrollStartWait(100);
        ASSERT_EQ(line.SetChimei(kLongName), StopNameLine::Shown::Scrolls);
        element.el.SetChimei(kLongName);
        // Where the element stands between its wake-ups, and when the name
        // came in from the right again.
        std::vector<std::pair<double, float>> between;
        std::vector<double> returns;
        float last = element.el.textLeft();
        while (returns.size() < 3 && element.clock->step()) {
            const float left = element.el.textLeft();
            if (left > last)
                returns.push_back(element.clock->now);
            last = left;
            if (element.clock->pending)
                between.emplace_back((element.clock->now + *element.clock->pending) / 2, left);
        }
        ASSERT_EQ(returns.size(), 3u);
        const double round = returns[2] - returns[1];
        ASSERT_NEAR(returns[1] - returns[0], round, 1e-6);
        int checked = 0;
        for (const auto& [at, left] : between) {
            if (at < returns[0] || at > returns[1])
                continue;
            ASSERT_EQ(line.leftAt(at + 1e9 * round), left) << "at " << at;
            ++checked;
        }
        EXPECT_GT(checked, 10);
    }
}

TEST(DisplayScene, AScaleMakesEachPixelASquareOfItsColour) {
    DisplayState s;
    DisplayStateWriter w(s);
    w.setLabelsVisible(true);
    for (int n = 1; n <= 40; ++n)
        w.setNumber(n, 37 * n);
    w.SetChimei(QStringLiteral("駅前"));
    const QImage one = DisplayScene::image(s);
    ASSERT_EQ(one.size(), QSize(624, 341));
    for (int scale : {2, 3}) {
        const QImage big = DisplayScene::image(s, scale);
        ASSERT_EQ(big.size(), one.size() * scale);
        int wrong = 0;
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                wrong += big.pixel(x, y) != one.pixel(x / scale, y / scale);
        EXPECT_EQ(wrong, 0) << "scale " << scale;
    }
}

// The window paints its state through the scene: a grab of it is the
// scene's picture of the same state, whatever the state holds.
TEST(DisplayScene, TheWindowShowsWhatTheSceneDraws) {
    auto* clock = new FakeClock;
    Form1 form(nullptr, std::unique_ptr<ChimeiClock>(clock));
    form.show();
    DisplayStateWriter& w = form.display();
    auto same = [&](const char* what) {
        EXPECT_EQ(imageDifference(rgb(form.grab().toImage()), DisplayScene::image(form.state())),
                  QString())
            << what;
    };
    same("as the window opens");
    for (int n = 1; n <= 40; ++n)
        w.ResetDegit(n, true);
    w.setTsugiwaMode(0);
    w.SetChimei(QStringLiteral("系統選別中"));
    same("the lamp test");

    w.setLabelsVisible(true);
    w.setLabelColour(QColor(192, 255, 192));
    w.setLabelOneFace(TicketLabelsPort::Face::PGothic);
    w.setCaption(1, QStringLiteral("券なし"));
    for (int n = 1; n <= 40; ++n)
        w.setNumber(n, n == 3 ? -1 : 20 * n);
    w.editCell(7, [](DegitCell& c) {
        c.setBackColor(RGB(0, 40, 0));
        c.setDegitForeColor(RGB(0, 255, 0));
        c.setValue(777);
    });
    w.setTsugiwaMode(1);
    w.SetChimei(QStringLiteral("駅前"));
    same("fares, labels and a short name after the prefix");

    w.setSpeed(400);
    w.SetChimei(kLongName);
    for (int i = 0; i < 40; ++i)
        clock->step();
    ASSERT_LT(form.state().stopName.textLeft(), 430);
    same("a long name part way in");

    QImage small(300, 120, QImage::Format_RGB32);
    small.fill(qRgb(20, 90, 160));
    w.setPicture(small);
    same("a panel picture smaller than the window");
}

} // namespace

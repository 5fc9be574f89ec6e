/*
 * Checks how one stop of a fare table reaches the display and how the ticket labels are captioned.
 * The fixture fills a table, a route state and options, and recording ports take what
 * FarePresentation sends them. A test changes state, options or table in place and calls DispData
 * again, so the calls must read the current values. Fares are written first and the information
 * digits after them, so a later write to the same cell wins. The remaining tests call
 * ClearFareCells and SeirikenNumSet directly with recorders of their own.
 */
#include "companion/TextB.h"
#include "fare/FarePresentation.h"
#include "settings/OptionValues.h"
#include "support/FakeClock.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <variant>

namespace {

using CellValue = std::variant<qint32, QString>;

// Keeps two views of the writes: value holds what a cell shows last, while order keeps each write,
// repeats included. A cell absent from value was never written, which is different from a cell
// holding 0.
struct Cells : FareValuesPort {
    std::map<int, CellValue> value;
    std::vector<int> order;
    void setNumber(int cell, qint32 v) override {
        value[cell] = v;
        order.push_back(cell);
    }
    void setText(int cell, const QString& t) override {
        value[cell] = t;
        order.push_back(cell);
    }
    // Checks the kind as well as the value: it throws if the cell was never written (map::at) or
    // was last written as text (std::get).
    qint32 number(int cell) const { return std::get<qint32>(value.at(cell)); }
};

struct StopName : StopNamePort {
    // Starts at a mode no test selects, so a mode restored from the port instead of taken from
    // Combo6 would appear in the log as "mode 7".
    int mode = 7;
    std::vector<QString> log; // "mode N" / "name X"
    int TsugiwaMode() const override { return mode; }
    void setTsugiwaMode(int m) override {
        mode = m;
        log.push_back(QStringLiteral("mode %1").arg(m));
    }
    void SetChimei(const QString& t) override { log.push_back(QStringLiteral("name ") + t); }
};

// Counts clears and refreshes, and keeps a copy of the plugin path and fields of each draw, so a
// test can tell a preview that was merely emptied from one that was drawn.
struct Preview : TicketPreviewPort {
    int clears = 0, refreshes = 0;
    std::vector<std::pair<QString, TicketFields>> drawn; // plugin, fields
    void clear() override { ++clears; }
    void draw(const QString& plugin, const TicketFields& f) override {
        drawn.emplace_back(plugin, f);
    }
    void refresh() override { ++refreshes; }
};

// Stop k has fare 100·k + i in column i, ticket number 10 + k, name "Stop k".
class Presentation : public ::testing::Test {
protected:
    // The stored ticket date (2023) differs from the date shared by the options and the clock
    // (2024-05-06), so a wrong source shows up in the text.
    Presentation() : options(QDate(2024, 5, 6)) {
        for (int k = 1; k <= 3; ++k) {
            SetStopData(table, k, 1, QStringLiteral("Stop %1").arg(k));
            SetStopData(table, k, 2, static_cast<qint16>(10 + k));
            // Field 1 is the name and field 2 the ticket number, so fare column i sits in field i
            // + 2. For example, column 1 of stop 2 is field 3 and holds 201.
            for (int i = 1; i <= StopTable::kColumns; ++i)
                SetStopData(table, k, i + 2, static_cast<qint16>(100 * k + i));
        }
        state.RouteText = QStringLiteral("00012");
        state.Section = 1;
        state.RecordCount = 3;
        state.TicketDate = QStringLiteral("01-02-2023");
        clock.at = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    }

    StopTable table;
    RouteState state;
    OptionValues options;
    Cells cells;
    StopName stopName;
    Preview preview;
    FakeClock clock;
    // Must stay the last member: members are constructed in declaration order, and this one is
    // built from the ones above.
    FarePresentation p{table, state, options, {cells, stopName, preview, clock}};
};

// Section s leaves cells 1 to s - 1 untouched and fills s to 40 from the same-numbered columns.
// With section 5 and stop 2, cell 5 gets 205 and cell 40 gets 240; section 41 leaves nothing to
// write.
TEST_F(Presentation, SectionChoosesTheFirstCellWritten) {
    struct Case {
        qint16 section;
        int firstWritten; // 41: none
    };
    for (const Case c : {Case{1, 1}, Case{5, 5}, Case{40, 40}, Case{41, 41}}) {
        SCOPED_TRACE(c.section);
        // Emptied in place because p already writes to this object. Without it, cells from the
        // previous case would look written in the next one.
        cells = {};
        state.Section = c.section;
        p.DispData(2);
        for (int i = 1; i <= 40; ++i) {
            if (i < c.firstWritten)
                EXPECT_FALSE(cells.value.count(i)) << i;
            else
                EXPECT_EQ(cells.number(i), 200 + i) << i;
        }
        // Cells go left to right, top to bottom.
        EXPECT_TRUE(std::is_sorted(cells.order.begin(), cells.order.end()));
    }
}

// Exactly -1 marks a missing fare and is passed through; other negatives are doubled like fares,
// as -300 becoming -600 shows. 30000 becomes 60000, above the 16-bit limit of 32767, so the
// doubling has to happen in the wider cell type.
TEST_F(Presentation, LateNightDoublesEveryFareButTheNoFareMark) {
    SetStopData(table, 1, 3, qint16(120));
    SetStopData(table, 1, 4, qint16(0));
    SetStopData(table, 1, 5, qint16(-1));
    SetStopData(table, 1, 6, qint16(30000)); // doubled beyond 16 bits
    SetStopData(table, 1, 7, qint16(-300));
    state.LateNight = true;
    p.DispData(1);
    EXPECT_EQ(cells.number(1), 240);
    EXPECT_EQ(cells.number(2), 0);
    EXPECT_EQ(cells.number(3), -1);
    EXPECT_EQ(cells.number(4), 60000);
    EXPECT_EQ(cells.number(5), -600);
    // Switching back gives 120 and 30000 again, which proves the doubling is applied on the way to
    // the cells and is not stored in the table.
    state.LateNight = false;
    p.DispData(1);
    EXPECT_EQ(cells.number(1), 120);
    EXPECT_EQ(cells.number(4), 30000);
}

// List positions count from 0 and cells from 1, so position 9 means cell 10. Section 1 has filled
// all 40 cells with fares first, hence cell 1 shows stop order 3 in place of 301, while cell 2
// keeps its fare 302.
TEST_F(Presentation, InformationDigitsGoToTheirCellsAfterTheFares) {
    options.setNumber(OptId::Check3_0, 1);
    options.setNumber(OptId::Combo4_0, 0); // cell 1
    options.setNumber(OptId::Check3_2, 1);
    options.setNumber(OptId::Combo4_2, 9); // cell 10
    options.setNumber(OptId::Check3_3, 1);
    options.setNumber(OptId::Combo4_3, 39);  // cell 40
    options.setNumber(OptId::Combo4_4, 149); // column 150
    p.DispData(3);
    EXPECT_EQ(cells.number(1), 3);
    // The route goes out as text, since a number would lose the leading zeros.
    EXPECT_EQ(std::get<QString>(cells.value.at(10)), QStringLiteral("00012"));
    // Column 150 of stop 3 holds 3 * 100 + 150 = 450.
    EXPECT_EQ(cells.number(40), 450);
    EXPECT_EQ(cells.number(2), 302);

    options.setNumber(OptId::Check3_4, 1); // count from 0
    p.DispData(1);
    EXPECT_EQ(cells.number(1), 0);
}

// Points three information digits at cell 5, where the fare 205 has already been written. The stop
// order 2 comes first, then the ticket number 12, then column 1 with 201, and the last one stays.
TEST_F(Presentation, LaterInformationDigitsWinASharedCell) {
    for (OptId check : {OptId::Check3_0, OptId::Check3_1, OptId::Check3_3})
        options.setNumber(check, 1);
    for (OptId list : {OptId::Combo4_0, OptId::Combo4_1, OptId::Combo4_3})
        options.setNumber(list, 4); // cell 5
    options.setNumber(OptId::Combo4_4, 0);
    p.DispData(2);
    EXPECT_EQ(cells.number(5), 201); // the data column, written last

    options.setNumber(OptId::Check3_3, 0);
    p.DispData(2);
    EXPECT_EQ(cells.number(5), 12); // the ticket number beats the stop order
}

TEST_F(Presentation, TargetsOutsideTheCellsOrColumnsTouchNothing) {
    // Section 41 suppresses the fares, so a value in any cell could only come from an information
    // digit.
    state.Section = 41;
    options.setNumber(OptId::Check3_0, 1);
    options.setNumber(OptId::Combo4_0, -1);
    options.setNumber(OptId::Check3_1, 1);
    options.setNumber(OptId::Combo4_1, 40);
    options.setNumber(OptId::Check3_3, 1);
    // This target, cell 1, is valid; it is the source column 151 that is out of range and must
    // stop the write.
    options.setNumber(OptId::Combo4_3, 0);
    options.setNumber(OptId::Combo4_4, 150); // column 151
    p.DispData(1);
    EXPECT_TRUE(cells.value.empty());
    // Stops 0 and 302 lie outside the table and must return without naming anything. The three log
    // entries all belong to the earlier call for stop 1: mode, name, mode.
    p.DispData(0);
    p.DispData(302);
    // Only the call with a stop in the table named one.
    EXPECT_EQ(std::count(stopName.log.begin(), stopName.log.end(), QStringLiteral("name Stop 1")),
              1);
    EXPECT_EQ(stopName.log.size(), 3u);
}

// The prefix mode in force when the name is sent decides how it is announced, so order matters.
// Stop 1 is sent under mode 0 and Combo6's mode is set afterwards; later stops get Combo6's mode
// before their name.
TEST_F(Presentation, FirstRecordIsNamedWithoutTheNextPrefix) {
    options.setNumber(OptId::Combo6, 2);
    p.DispData(1);
    EXPECT_EQ(stopName.log, (std::vector<QString>{"mode 0", "name Stop 1", "mode 2"}));
    stopName.log.clear();
    p.DispData(2);
    EXPECT_EQ(stopName.log, (std::vector<QString>{"mode 2", "name Stop 2"}));
}

TEST_F(Presentation, TicketPreviewOnlyWhenChosenWithTheStopsDetails) {
    p.DispData(2);
    // The clear happens even when no preview is chosen, so an earlier ticket does not stay
    // visible.
    EXPECT_EQ(preview.clears, 1);
    EXPECT_TRUE(preview.drawn.empty());

    options.setNumber(OptId::chkUseSeiriPrev, 1);
    options.setText(OptId::txtSeiriPlgDir, QStringLiteral("/p/t.4SP"));
    state.Company = 3;
    p.DispData(2);
    ASSERT_EQ(preview.drawn.size(), 1u);
    // Route and ticket are both 12 by different ways: the route is "00012" read as a number, the
    // ticket is 10 + k for stop 2.
    const auto& [plugin, r] = preview.drawn[0];
    EXPECT_EQ(plugin, QStringLiteral("/p/t.4SP"));
    EXPECT_EQ(r.stopName, QStringLiteral("Stop 2"));
    EXPECT_EQ(r.dateText, QStringLiteral("05-06-2024"));
    EXPECT_EQ(r.timeText, QStringLiteral("07:08:09"));
    EXPECT_EQ(r.route, 12);
    EXPECT_EQ(r.ticket, 12);
    EXPECT_EQ(r.index, 2);
    EXPECT_EQ(r.company, 3);
}

// Option4_1 returns the date stored in the route state, and Option4_2 returns the text of Label10
// as typed, slashes and year-first order included.
TEST_F(Presentation, TicketDateFollowsTheDateChoice) {
    EXPECT_EQ(p.ticketDateText(), QStringLiteral("05-06-2024"));
    options.select(OptId::Option4_1);
    EXPECT_EQ(p.ticketDateText(), QStringLiteral("01-02-2023"));
    options.select(OptId::Option4_2);
    options.setText(OptId::Label10, QStringLiteral("2020/03/04"));
    EXPECT_EQ(p.ticketDateText(), QStringLiteral("2020/03/04"));
}

TEST(ClearFareCells, WritesNumberZeroToCellsOneToForty) {
    Cells cells;
    ClearFareCells(cells);
    ASSERT_EQ(cells.order.size(), 40u);
    for (int i = 1; i <= 40; ++i) {
        EXPECT_EQ(cells.order[i - 1], i);
        EXPECT_EQ(cells.number(i), 0);
    }
}

// Records captions and faces. The onCaption hook runs before the caption is stored, so a hook that
// throws leaves that label unwritten.
struct Labels : TicketLabelsPort {
    std::map<int, QString> caption;
    std::vector<Face> faces;
    std::function<void(int)> onCaption;
    void setCaption(int label, const QString& c) override {
        if (onCaption)
            onCaption(label);
        caption[label] = c;
    }
    void setLabelOneFace(Face f) override { faces.push_back(f); }
};

// Modes 0 and 1 number label 1 as well, starting from 1 and 0. From mode 2 on, label 1 holds a
// fixed text, and label 2 reads 1 in even modes and 2 in odd ones. A null label1 in the table
// stands for the numbered case.
TEST(SeirikenNumSet, EveryModeWithAndWithoutZeroFill) {
    struct Case {
        int mode;
        const char* label1;
        int first; // number label 2 reads
    };
    const Case cases[] = {{0, nullptr, 2},  {1, nullptr, 1},  {2, "な し", 1},  {3, "な し", 2},
                          {4, "無 券", 1},  {5, "無 券", 2},  {6, "券なし", 1}, {7, "券なし", 2},
                          {8, "券無し", 1}, {9, "券無し", 2}, {10, "", 1},      {11, "", 2}};
    for (const Case& c : cases) {
        for (int zero : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " zero " << zero);
            Labels labels;
            RecordingPrompter prompter;
            SeirikenNumSet(labels, prompter, c.mode, zero);
            EXPECT_TRUE(prompter.shown.empty());
            ASSERT_EQ(labels.caption.size(), 40u);
            ASSERT_EQ(labels.faces.size(), 1u);
            if (c.label1) {
                EXPECT_EQ(labels.faces[0], TicketLabelsPort::Face::PGothic);
                EXPECT_EQ(labels.caption[1], QString::fromUtf8(c.label1));
            } else {
                EXPECT_EQ(labels.faces[0], TicketLabelsPort::Face::Number);
                // Label 1 reads one less than label 2, so it is 0 or 1 and the zero fill turns it
                // into "00" or "01".
                const int n1 = c.first - 1;
                EXPECT_EQ(labels.caption[1], ToFullWidthDigits(zero ? QStringLiteral("0%1").arg(n1)
                                                                    : QString::number(n1)));
            }
            const int n2 = c.first;
            EXPECT_EQ(labels.caption[2], ToFullWidthDigits(zero ? QStringLiteral("0%1").arg(n2)
                                                                : QString::number(n2)));
            // Label 40 reads 39 or 40, already two digits, so zero fill must not change it.
            EXPECT_EQ(labels.caption[40], ToFullWidthDigits(QString::number(c.first + 38)));
        }
    }
}

// Spells the wide digits out instead of calling ToFullWidthDigits, which the previous test uses on
// its expected side and so cannot check. The second call reuses the labels and must overwrite
// those of the first.
TEST(SeirikenNumSet, CaptionsAreFullWidth) {
    Labels labels;
    RecordingPrompter prompter;
    SeirikenNumSet(labels, prompter, 3, 1);
    EXPECT_EQ(labels.caption[1], QStringLiteral("な し"));
    EXPECT_EQ(labels.caption[2], QStringLiteral("０２"));
    EXPECT_EQ(labels.caption[40], QStringLiteral("４０"));
    SeirikenNumSet(labels, prompter, 1, 0);
    EXPECT_EQ(labels.caption[1], QStringLiteral("０"));
    EXPECT_EQ(labels.caption[10], QStringLiteral("９"));
    EXPECT_EQ(labels.caption[40], QStringLiteral("３９"));
}

// The face depends on mode < 2 alone, so -1 still gets the number face. Mode 12 is past the last
// fixed text and leaves label 1 empty, with no numbers after it.
TEST(SeirikenNumSet, ModeWithoutListSelectionWritesOnlyTheFace) {
    for (int mode : {-1, 12}) {
        Labels labels;
        RecordingPrompter prompter;
        SeirikenNumSet(labels, prompter, mode, 1);
        ASSERT_EQ(labels.faces.size(), 1u);
        if (mode < 2) {
            EXPECT_EQ(labels.faces[0], TicketLabelsPort::Face::Number);
            EXPECT_TRUE(labels.caption.empty());
        } else {
            EXPECT_EQ(labels.faces[0], TicketLabelsPort::Face::PGothic);
            EXPECT_EQ(labels.caption, (std::map<int, QString>{{1, QString()}}));
        }
    }
}

TEST(SeirikenNumSet, FailureIsShownInTheModulesMessage) {
    Labels labels;
    // Throws while label 7 is being set, so the exception must be caught inside SeirikenNumSet and
    // turned into a message, with labels 1 to 6 already captioned.
    labels.onCaption = [](int label) {
        if (label == 7)
            throw RidError(QStringLiteral("ラベルがありません"));
    };
    RecordingPrompter prompter;
    SeirikenNumSet(labels, prompter, 0, 0);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("エラー！"));
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown[0].buttons, Prompter::Buttons::Ok);
    EXPECT_EQ(prompter.shown[0].text,
              QStringLiteral("エラーです！\r\n\r\nコード：1\r\n\r\n内容：ラベルがありません\r\n\r\n"
                             "モジュール：IniIO-SeirikenNumSet( )"));
    EXPECT_EQ(labels.caption.size(), 6u); // labels after the failure stay as they were
}

} // namespace

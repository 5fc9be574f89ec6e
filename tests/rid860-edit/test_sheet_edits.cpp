// The spreadsheet's edits over the route, without a window: fill, clear, find
// and replace, each one step; the fare table as a view of the route's cells.
#include "CellEdits.h"
#include "FareTableModel.h"
#include "RouteModel.h"

#include "companion/Cp932.h"

#include <gtest/gtest.h>

using namespace edit;

namespace {

// Four stops, stop k issuing ticket k; the fare under ticket i at stop k
// (i < k) is 150 + 40 (k - i) but stop 4 pays 210 from stop 2.
std::vector<hy3::Record> route() {
    std::vector<hy3::Record> r(4);
    const char* names[] = {"駅前", "中町", "中町北", "終点"};
    for (int k = 0; k < 4; ++k) {
        r[k].name = Cp932::encode(QString::fromUtf8(names[k])).value();
        r[k].ticket = static_cast<qint16>(k + 1);
        for (int i = 0; i < k; ++i)
            r[k].columns[i] = static_cast<qint16>(150 + 40 * (k - i));
    }
    r[3].columns[1] = 210;
    return r;
}

const int f1 = gridColumnOf(1), f2 = gridColumnOf(2), f3 = gridColumnOf(3);

} // namespace

TEST(SheetEdits, FillAndClearAreOneStepEach) {
    const struct {
        const char* what;
        std::function<std::vector<CellEdit>(const RouteModel&)> edits;
        std::vector<std::tuple<int, int, const char*>> cells; // row, column, text afterwards
    } cases[] = {
        {"down from the range's first row",
         [](const RouteModel& m) {
             return filledDown(m, {1, f1, 3, f2});
         },
         {{2, f1, "190"}, {3, f1, "190"}, {3, f2, "0"}, {1, f1, "190"}}},
        {"down into one row from the row above",
         [](const RouteModel& m) {
             return filledDown(m, {3, kNameColumn, 3, kNameColumn});
         },
         {{3, kNameColumn, "中町北"}, {2, kNameColumn, "中町北"}}},
        {"right from the range's first column",
         [](const RouteModel& m) {
             return filledRight(m, {3, f1, 3, f3});
         },
         {{3, f2, "270"}, {3, f3, "270"}}},
        {"right into one column from the column left of it",
         [](const RouteModel& m) {
             return filledRight(m, {2, f2, 3, f2});
         },
         {{2, f2, "230"}, {3, f2, "270"}}},
        {"cleared",
         [](const RouteModel&) {
             return cleared({1, kNameColumn, 2, f1});
         },
         {{1, kNameColumn, ""}, {1, kTicketColumn, "0"}, {2, f1, "0"}, {3, f1, "270"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RouteModel m;
        m.reset(route());
        const QByteArray before = m.fileBytes();
        ASSERT_TRUE(m.setCells(c.edits(m), QStringLiteral("x")));
        EXPECT_EQ(m.undoStack().count(), 1);
        for (const auto& [r, col, text] : c.cells)
            EXPECT_EQ(m.cellText(r, col), QString::fromUtf8(text)) << r << "," << col;
        m.undoStack().undo();
        EXPECT_EQ(m.fileBytes(), before);
    }
    // Nothing above the first row to fill from, and a refused value refuses it all.
    RouteModel m;
    m.reset(route());
    EXPECT_TRUE(filledDown(m, {0, f1, 0, f1}).empty());
    QString why;
    EXPECT_FALSE(m.setCells({{1, f1, "100"}, {2, kTicketColumn, "99"}}, QStringLiteral("x"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("停留所3"))) << why.toStdString();
    EXPECT_EQ(m.cellText(1, f1), QStringLiteral("190"));
    EXPECT_EQ(m.undoStack().count(), 0);
}

TEST(SheetEdits, FindGoesRoundNamesAndFaresAndReplaceAllIsOneStep) {
    RouteModel m;
    m.reset(route());
    // Names hold the text; fares are the number, in either width.
    const struct {
        const char* text;
        FindIn where;
        CellPlace from;
        bool backward;
        std::optional<CellPlace> found;
    } cases[] = {
        {"中町", FindIn::NamesAndFares, {1, kNameColumn}, false, CellPlace{2, kNameColumn}},
        {"中町", FindIn::NamesAndFares, {2, kNameColumn}, false, CellPlace{1, kNameColumn}},
        {"中町", FindIn::NamesAndFares, {1, kNameColumn}, true, CellPlace{2, kNameColumn}},
        {"中町", FindIn::Fares, {0, kNameColumn}, false, std::nullopt},
        {"２１０", FindIn::NamesAndFares, {0, kNameColumn}, false, CellPlace{3, f2}},
        {"190", FindIn::Fares, {1, f1}, false, CellPlace{2, f2}},
        {"190", FindIn::Names, {0, kNameColumn}, false, std::nullopt},
        // From a column not searched, the search goes on from the one before it.
        {"230", FindIn::Fares, {2, kTicketColumn}, false, CellPlace{2, f1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(findNext(m, QString::fromUtf8(c.text), c.where, c.from, c.backward), c.found);
    }

    // A fare revision: every 190 becomes 200, in one step.
    ASSERT_TRUE(m.setCells(
        replacedAll(m, QStringLiteral("190"), QStringLiteral("200"), FindIn::NamesAndFares),
        QStringLiteral("置換")));
    EXPECT_EQ(m.cellText(1, f1), QStringLiteral("200"));
    EXPECT_EQ(m.cellText(2, f2), QStringLiteral("200"));
    EXPECT_EQ(m.cellText(3, f3), QStringLiteral("200"));
    EXPECT_EQ(m.undoStack().count(), 1);
    // A name's part is replaced where it stands.
    const auto one = replacedAt(m, QStringLiteral("中町"), QStringLiteral("本町"), FindIn::Names,
                                {2, kNameColumn});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->text, QStringLiteral("本町北"));
    EXPECT_FALSE(replacedAt(m, QStringLiteral("中町"), QStringLiteral("本町"), FindIn::Names,
                            {3, kNameColumn}));
}

TEST(FareTableView, EachCellIsTheRoutesCellInBothOrientations) {
    RouteModel m;
    m.reset(route());
    FareTableModel t(m);
    ASSERT_EQ(t.rowCount(), 4);
    // Alighting down: row 4 (終点), column 2 (中町) is the fare under ticket 2 at stop 4.
    EXPECT_EQ(t.data(t.index(3, 1), Qt::DisplayRole).toString(), QStringLiteral("210"));
    EXPECT_FALSE(t.flags(t.index(1, 3)) & Qt::ItemIsEditable); // above the diagonal
    EXPECT_FALSE(t.flags(t.index(2, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(t.setData(t.index(3, 1), QStringLiteral("220"), Qt::EditRole));
    EXPECT_EQ(m.cellText(3, f2), QStringLiteral("220"));
    EXPECT_FALSE(t.setData(t.index(3, 1), QStringLiteral("40000"), Qt::EditRole));
    EXPECT_EQ(m.undoStack().count(), 1);

    t.setOrientation(faretable::Orientation::BoardingDown);
    EXPECT_EQ(t.data(t.index(1, 3), Qt::DisplayRole).toString(), QStringLiteral("220"));
    EXPECT_EQ(t.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("2 中町"));
    EXPECT_EQ(t.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("終\n点"));

    // Two stops of one ticket share their fares: the table shows both cells
    // of the one the route keeps, and a stop without a ticket keeps none.
    ASSERT_TRUE(m.setCellText(1, kTicketColumn, QStringLiteral("1")));
    EXPECT_EQ(t.data(t.index(1, 3), Qt::DisplayRole), t.data(t.index(0, 3), Qt::DisplayRole));
    ASSERT_TRUE(m.setCellText(1, kTicketColumn, QStringLiteral("0")));
    EXPECT_FALSE(t.flags(t.index(1, 3)) & Qt::ItemIsEditable);
}

TEST(FareTableView, APastedTriangleFillsTheRouteInOneStepAndSaysWhatItFound) {
    RouteModel m;
    std::vector<hy3::Record> bare(3);
    m.reset(bare);
    FareTableModel t(m);
    QString why, said;
    ASSERT_TRUE(t.paste(parseTsv("\t170\t210\n\t\t170\n"), &why, &said)) << why.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("乗る停留所が縦"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("運賃3"))) << said.toStdString();
    EXPECT_EQ(m.undoStack().count(), 1);
    EXPECT_EQ(t.data(t.index(2, 0), Qt::DisplayRole).toString(), QStringLiteral("210"));
    EXPECT_EQ(m.cellText(1, kTicketColumn), QStringLiteral("2"));

    EXPECT_FALSE(t.paste(parseTsv("170\n"), &why, &said));
    EXPECT_TRUE(why.contains(QStringLiteral("停留所2、この路線は停留所3"))) << why.toStdString();
    EXPECT_EQ(m.undoStack().count(), 1);
}

TEST(FareTableView, ANewRouteTakesItsStopsFromAPastedTableOrItsNumbersFromTheFirstFare) {
    // Copied with the names on the diagonal, into a window with nothing typed yet.
    RouteModel m;
    m.reset({hy3::Record{}});
    FareTableModel t(m);
    QString why, said;
    ASSERT_TRUE(t.paste(parseTsv("駅前\n170\t中町（北側）\n210\t170\t終点\n"), &why, &said))
        << why.toStdString();
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.cellText(1, kNameColumn), QStringLiteral("中町（北側）")); // as written
    EXPECT_EQ(m.cellText(2, kNameColumn), QStringLiteral("終点"));
    EXPECT_EQ(m.cellText(1, kTicketColumn), QStringLiteral("2"));
    EXPECT_EQ(t.data(t.index(2, 0), Qt::DisplayRole).toString(), QStringLiteral("210"));
    EXPECT_TRUE(said.contains(QStringLiteral("停留所は運賃表から"))) << said.toStdString();
    m.undoStack().undo();
    EXPECT_EQ(m.rowCount(), 1);

    // The editor's own CSV, headed by ticket numbers and names, reads back so too.
    m.reset({hy3::Record{}});
    ASSERT_TRUE(
        t.paste(parseTsv("降車＼乗車\t1 駅前\t2 中町\t3 終点\n1 駅前\t\t\t\n2 中町\t170\t\t\n"
                         "3 終点\t210\t170\t\n"),
                &why, &said))
        << why.toStdString();
    EXPECT_EQ(m.cellText(1, kNameColumn), QStringLiteral("中町"));

    // Names typed, no ticket numbers: the first fare typed numbers them by stop.
    std::vector<hy3::Record> named(3);
    for (int k = 0; k < 3; ++k)
        named[k].name = QByteArray("S") + QByteArray::number(k);
    m.reset(named);
    ASSERT_TRUE(t.flags(t.index(2, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(t.setData(t.index(2, 1), QStringLiteral("x"), Qt::EditRole));
    ASSERT_TRUE(t.setData(t.index(2, 1), QStringLiteral("170"), Qt::EditRole));
    EXPECT_EQ(m.undoStack().count(), 1);
    EXPECT_EQ(m.cellText(2, kTicketColumn), QStringLiteral("3"));
    EXPECT_EQ(m.cellText(2, gridColumnOf(2)), QStringLiteral("170"));
    EXPECT_FALSE(t.flags(t.index(1, 2)) & Qt::ItemIsEditable); // above the diagonal
}

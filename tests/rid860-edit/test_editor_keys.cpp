// The editor's window offscreen, driven by the keys a spreadsheet's users
// know: each pressed through the window's own shortcuts, each change one step
// of the undo history. Also what the window promises of its keys: no two
// Alt letters alike, and the manual page listing every key it has.
#include "EditorWindow.h"
#include "FareTableView.h"
#include "FindBar.h"
#include "RouteFiles.h"
#include "hy3tool/FareTablePdf.h"

#include "companion/Cp932.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoView>
#include <gtest/gtest.h>

#include <set>

using namespace edit;

namespace {

const int f1 = gridColumnOf(1), f2 = gridColumnOf(2), f3 = gridColumnOf(3);

// Four stops in three fare zones when `zoned` (tickets 1, 1, 2, 3), else
// stop k issuing ticket k; fares rise by 40 a zone.
std::vector<hy3::Record> route(bool zoned = false) {
    const char* names[] = {"駅前", "中町", "中町北", "終点"};
    const int zone[] = {0, zoned ? 0 : 1, zoned ? 1 : 2, zoned ? 2 : 3};
    std::vector<hy3::Record> r(4);
    for (int k = 0; k < 4; ++k) {
        r[k].name = Cp932::encode(QString::fromUtf8(names[k])).value();
        r[k].ticket = static_cast<qint16>(zone[k] + 1);
        for (int b = 0; b < k; ++b)
            if (b == 0 || zone[b] != zone[b - 1])
                r[k].columns[zone[b]] = static_cast<qint16>(150 + 40 * (zone[k] - zone[b]));
    }
    return r;
}

struct Keys : ::testing::Test {
    void open(std::vector<hy3::Record> records) {
        path = dir.filePath("7.hy3");
        ASSERT_EQ(saveRoute(path, records), std::nullopt);
        ASSERT_TRUE(w.openFile(path));
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.grid().setFocus();
    }
    void SetUp() override { open(route()); }
    // A key as the user presses it, to the control that has the focus.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* to = QApplication::focusWidget();
        QTest::sendKeyEvent(QTest::Click, to ? to : &w, static_cast<Qt::Key>(key), QString(), mods);
        // What a key sets off next (an editor's value committed) runs at the
        // event loop's next turn, as it does for the user.
        QApplication::processEvents();
    }
    // Text typed as the user types it, to the control that has the focus
    // at each character (an editor opens at the first).
    void type(const QString& text) {
        for (QChar c : text) {
            QWidget* to = QApplication::focusWidget();
            QTest::keyClick(to ? to : &w, c.toLatin1());
            QApplication::processEvents();
        }
    }
    void select(int top, int left, int bottom, int right) {
        w.grid().setCurrentIndex(w.model().index(top, left));
        w.grid().selectionModel()->select(
            QItemSelection(w.model().index(top, left), w.model().index(bottom, right)),
            QItemSelectionModel::ClearAndSelect);
    }
    QString cell(int row, int column) { return w.model().cellText(row, column); }

    QTemporaryDir dir;
    QString path;
    EditorWindow w;
};

} // namespace

TEST_F(Keys, FillClearCutAndReplaceAreOneStepEach) {
    const struct {
        const char* what;
        std::function<void(Keys&)> keys;
        std::vector<std::tuple<int, int, const char*>> cells; // afterwards
    } cases[] = {
        {"Ctrl+D fills down",
         [](Keys& t) {
             t.select(1, f1, 3, f1);
             t.press(Qt::Key_D, Qt::ControlModifier);
         },
         {{2, f1, "190"}, {3, f1, "190"}}},
        {"Ctrl+R fills right",
         [](Keys& t) {
             t.select(3, f1, 3, f3);
             t.press(Qt::Key_R, Qt::ControlModifier);
         },
         {{3, f2, "270"}, {3, f3, "270"}}},
        {"Delete clears",
         [](Keys& t) {
             t.select(1, kNameColumn, 2, f1);
             t.press(Qt::Key_Delete);
         },
         {{1, kNameColumn, ""}, {2, kTicketColumn, "0"}, {2, f1, "0"}}},
        {"Ctrl+X cuts",
         [](Keys& t) {
             t.select(3, f1, 3, f2);
             t.press(Qt::Key_X, Qt::ControlModifier);
             EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("270\t230\n"));
         },
         {{3, f1, "0"}, {3, f2, "0"}}},
        {"Ctrl+H replaces every fare",
         [](Keys& t) {
             t.press(Qt::Key_H, Qt::ControlModifier);
             ASSERT_TRUE(t.w.findBar().isVisible());
             t.w.findBar().findField().setText(QStringLiteral("190"));
             t.w.findBar().replaceField().setText(QStringLiteral("200"));
             for (auto* b : t.w.findBar().findChildren<QAbstractButton*>())
                 if (b->text() == QStringLiteral("すべて置換"))
                     b->click();
         },
         {{1, f1, "200"}, {2, f2, "200"}, {3, f3, "200"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = w.model().fileBytes();
        c.keys(*this);
        for (const auto& [r, col, text] : c.cells)
            EXPECT_EQ(cell(r, col), QString::fromUtf8(text)) << r << "," << col;
        EXPECT_EQ(w.model().undoStack().count(), 1);
        w.grid().setFocus();
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(w.model().fileBytes(), before);
        w.model().undoStack().clear();
    }
}

TEST_F(Keys, FindGoesFromMatchToMatchAndSaysWhenThereIsNone) {
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(w.findBar().isVisible());
    EXPECT_TRUE(w.findBar().findField().hasFocus());
    w.findBar().findField().setText(QStringLiteral("中町"));
    press(Qt::Key_Return);
    EXPECT_EQ(w.grid().currentIndex(), w.model().index(1, kNameColumn));
    press(Qt::Key_F3);
    EXPECT_EQ(w.grid().currentIndex(), w.model().index(2, kNameColumn));
    press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(w.grid().currentIndex(), w.model().index(1, kNameColumn));
    w.findBar().findField().setText(QStringLiteral("新町"));
    press(Qt::Key_F3);
    EXPECT_TRUE(w.status().text().contains(QStringLiteral("見つかりません")));
    EXPECT_EQ(w.grid().currentIndex(), w.model().index(1, kNameColumn));
    // Escape leaves the bar for the grid.
    w.findBar().findField().setFocus();
    press(Qt::Key_Escape);
    EXPECT_FALSE(w.findBar().isVisible());
    EXPECT_TRUE(w.grid().hasFocus());
}

TEST_F(Keys, InsertAndCtrlDeleteTakeAStopInAndOutInOneStep) {
    const QByteArray before = w.model().fileBytes();
    w.grid().setCurrentIndex(w.model().index(1, f1));
    press(Qt::Key_Insert);
    ASSERT_EQ(w.model().rowCount(), 5);
    EXPECT_EQ(w.model().undoStack().count(), 1);
    EXPECT_EQ(w.grid().currentIndex(), w.model().index(2, kNameColumn));
    EXPECT_EQ(cell(2, kTicketColumn), QStringLiteral("3"));
    EXPECT_EQ(cell(4, kTicketColumn), QStringLiteral("5"));
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(w.model().fileBytes(), before);

    // By fare zone the stop's zone is asked at the cell; A takes the next stop's.
    open(route(true));
    w.grid().setCurrentIndex(w.model().index(1, kNameColumn));
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            QTest::keyClick(menu, Qt::Key_A);
    });
    press(Qt::Key_Insert);
    ASSERT_EQ(w.model().rowCount(), 5);
    EXPECT_EQ(cell(2, kTicketColumn), QStringLiteral("2"));
    EXPECT_EQ(cell(3, kTicketColumn), QStringLiteral("2"));
    // Escape at the question inserts nothing.
    const int steps = w.model().undoStack().count();
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            QTest::keyClick(menu, Qt::Key_Escape);
    });
    w.grid().setCurrentIndex(w.model().index(3, kNameColumn));
    press(Qt::Key_Insert);
    EXPECT_EQ(w.model().rowCount(), 5);
    EXPECT_EQ(w.model().undoStack().count(), steps);
}

TEST_F(Keys, TheNamesStayInPlaceAtTheirWidthWhileTheFaresScroll) {
    ASSERT_TRUE(
        w.model().setCellText(2, kNameColumn, QStringLiteral("中町北ショッピングセンター前")));
    QApplication::processEvents(); // measured at the next turn, once for all names changed
    const QFontMetrics fm = w.grid().fontMetrics();
    EXPECT_GE(w.grid().columnWidth(kNameColumn),
              fm.horizontalAdvance(QStringLiteral("中町北ショッピングセンター前")));
    EXPECT_LT(w.grid().columnWidth(kNameColumn), w.grid().viewport()->width());

    w.grid().setCurrentIndex(w.model().index(0, gridColumnOf(40)));
    ASSERT_GT(w.grid().horizontalScrollBar()->value(), 0);
    // The grid's own name cells have scrolled out of sight; the frozen
    // column shows them where they were, beside the row numbers.
    EXPECT_LT(w.grid().visualRect(w.model().index(0, kNameColumn)).right(), 0);
    QTableView& frozen = w.grid().frozen();
    EXPECT_TRUE(frozen.isVisible());
    EXPECT_EQ(frozen.x(), w.grid().verticalHeader()->width() + w.grid().frameWidth());
    EXPECT_EQ(frozen.width(), w.grid().columnWidth(kNameColumn));
    EXPECT_TRUE(frozen.viewport()->rect().contains(
        frozen.visualRect(w.model().index(2, kNameColumn)).center()));
    // A name typed there lands in the route.
    w.grid().setCurrentIndex(w.model().index(0, kNameColumn));
    type(QStringLiteral("X"));
    press(Qt::Key_Return);
    EXPECT_EQ(cell(0, kNameColumn), QStringLiteral("X"));
    EXPECT_EQ(w.grid().currentIndex(), w.model().index(1, kNameColumn));
    EXPECT_TRUE(w.grid().hasFocus());
}

TEST_F(Keys, EachRouteHasAWindowOfItsOwnInOneInstance) {
    const QString other = dir.filePath("8.hy3");
    ASSERT_EQ(saveRoute(other, route(true)), std::nullopt);
    EditorWindow* opened = w.openInWindow(other);
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, &w);
    EXPECT_EQ(opened->path(), other);
    EXPECT_EQ(w.path(), path);
    EXPECT_EQ(EditorWindow::windows().size(), 2);
    // The same route again goes to the window that has it.
    EXPECT_EQ(w.openInWindow(other), opened);
    EXPECT_EQ(EditorWindow::windows().size(), 2);
    opened->close(); // it deletes itself
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(EditorWindow::windows().size(), 1);
    // A window with nothing typed in it takes the route itself.
    EditorWindow fresh;
    EXPECT_TRUE(fresh.untouched());
    EXPECT_EQ(fresh.openInWindow(other), &fresh);
}

TEST_F(Keys, TheHistoryListsEachStepAndGoesBackToOne) {
    ASSERT_TRUE(w.model().setCellText(1, f1, QStringLiteral("200")));
    ASSERT_TRUE(w.model().setCellText(2, f1, QStringLiteral("240")));
    auto* dock = w.findChild<QDockWidget*>(QStringLiteral("history"));
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isVisible());
    press(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(dock->isVisible());
    auto* list = dock->findChild<QUndoView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 3); // as opened, and the two values
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("停留所2の列1"));
    list->setCurrentIndex(list->model()->index(1, 0));
    EXPECT_EQ(cell(1, f1), QStringLiteral("200"));
    EXPECT_EQ(cell(2, f1), QStringLiteral("230"));
}

TEST_F(Keys, TheFareTableIsTypedIntoTurnedPastedAndPrinted) {
    press(Qt::Key_2, Qt::ControlModifier);
    FareTableView& table = w.fareTable();
    ASSERT_TRUE(table.hasFocus());
    // Ready for the first fare to type: the second stop's from the first.
    EXPECT_EQ(table.currentIndex(), table.model()->index(1, 0));
    // Alighting down: 終点 from 中町 is the route's fare under ticket 2 at stop 4.
    table.setCurrentIndex(table.model()->index(3, 1));
    type(QStringLiteral("260"));
    press(Qt::Key_Return);
    EXPECT_EQ(cell(3, f2), QStringLiteral("260"));
    EXPECT_EQ(table.currentIndex(), table.model()->index(3, 1)); // the last row: it stays
    // The grid and the display follow to the stop the fare is paid at.
    EXPECT_EQ(w.grid().currentIndex().row(), 3);

    // A row typed across with Tab: Return goes on to the next row where it
    // began. Each value replaces the cell's, though the route's change before
    // reaches the table while the next is typed.
    table.setCurrentIndex(table.model()->index(2, 0));
    type(QStringLiteral("240"));
    press(Qt::Key_Tab);
    type(QStringLiteral("190"));
    press(Qt::Key_Return);
    EXPECT_EQ(cell(2, f1), QStringLiteral("240"));
    EXPECT_EQ(cell(2, f2), QStringLiteral("190"));
    EXPECT_EQ(table.currentIndex(), table.model()->index(3, 0));

    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(w.fareTable().table().orientation(), faretable::Orientation::BoardingDown);
    EXPECT_EQ(table.model()->index(1, 3).data().toString(), QStringLiteral("260"));

    // A triangle from a spreadsheet, the other way round, fills the route.
    QApplication::clipboard()->setText(QStringLiteral("200\n240\t200\n280\t240\t200\n"));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(w.status().text().contains(QStringLiteral("降りる停留所が縦")))
        << w.status().text().toStdString();
    EXPECT_EQ(cell(3, f1), QStringLiteral("280"));
    EXPECT_EQ(cell(3, f3), QStringLiteral("200"));
    // One step for all of it, like every edit.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(3, f1), QStringLiteral("270"));

    ASSERT_TRUE(w.exportTable(dir.filePath("t.csv")));
    QFile csv(dir.filePath("t.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().startsWith(QStringLiteral("乗車＼降車,1 駅前").toUtf8()));
    ASSERT_TRUE(w.exportTable(dir.filePath("t.pdf"), faretable::Paper::A3));
    QFile pdf(dir.filePath("t.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

namespace {

// The letter after & in a text, upper-cased; none for "&&" or no &.
QChar mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

} // namespace

TEST(EditorMnemonics, NoTwoOfAWindowOrOfAMenuShareALetter) {
    EditorWindow w;
    w.show();
    // The window's own: the menu bar's menus and every labelled control.
    std::map<QChar, QString> seen;
    const auto take = [&](std::map<QChar, QString>& in, const QString& text) {
        const QChar m = mnemonic(text);
        if (m.isNull())
            return;
        EXPECT_FALSE(in.count(m)) << "Alt+" << QString(m).toStdString() << ": \""
                                  << in[m].toStdString() << "\" and \"" << text.toStdString()
                                  << "\"";
        in.emplace(m, text);
    };
    for (QAction* a : w.menuBar()->actions())
        take(seen, a->text());
    for (auto* b : w.findChildren<QAbstractButton*>())
        take(seen, b->text());
    for (auto* l : w.findChildren<QLabel*>())
        take(seen, l->text());
    for (auto* g : w.findChildren<QGroupBox*>())
        take(seen, g->title());
    EXPECT_GE(seen.size(), 8u);
    // Within each menu, its items.
    for (QAction* m : w.menuBar()->actions()) {
        std::map<QChar, QString> items;
        emit m->menu()->aboutToShow();
        for (QAction* a : m->menu()->actions())
            take(items, a->text());
    }
}

namespace {

// The keys the manual page's KEYS section names, as Qt writes them.
std::set<QString> manualKeys() {
    QFile f(QStringLiteral(MAN_PAGE));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString page = QString::fromUtf8(f.readAll());
    const qsizetype from = page.indexOf(QStringLiteral(".SH KEYS"));
    const qsizetype to = page.indexOf(QStringLiteral(".SH"), from + 1);
    std::set<QString> keys;
    const QRegularExpression key(QStringLiteral(
        R"(^((?:Ctrl|Shift|Alt)\\?\+)*(?:[A-Z0-9]|F[0-9]{1,2}|Delete|Insert|Home|End|Return|Escape|Tab)$)"));
    for (const QString& line : page.mid(from, to - from).split(u'\n')) {
        if (!line.startsWith(QStringLiteral(".B")))
            continue;
        for (QString word : line.mid(line.indexOf(u' ') + 1).split(u'"')) {
            word = word.trimmed();
            word.remove(u'\\');
            if (key.match(word).hasMatch())
                keys.insert(word);
        }
    }
    return keys;
}

} // namespace

TEST(EditorManual, TheManualPageListsEveryKeyOfTheWindowAndNoOther) {
    EditorWindow w;
    std::set<QString> actions;
    // Qt's short names as the page spells them out.
    const auto spelt = [](QString k) {
        k.replace(QRegularExpression(QStringLiteral("\\bDel$")), QStringLiteral("Delete"));
        k.replace(QRegularExpression(QStringLiteral("\\bIns$")), QStringLiteral("Insert"));
        k.replace(QRegularExpression(QStringLiteral("\\bEsc$")), QStringLiteral("Escape"));
        return k;
    };
    for (QAction* a : w.findChildren<QAction*>())
        for (const QKeySequence& k : a->shortcuts())
            actions.insert(spelt(k.toString(QKeySequence::PortableText)));
    ASSERT_GE(actions.size(), 25u);
    const std::set<QString> manual = manualKeys();
    ASSERT_FALSE(manual.empty()) << MAN_PAGE;
    for (const QString& k : actions)
        EXPECT_TRUE(manual.count(k)) << "the manual page does not name " << k.toStdString();
    // The grid's and the table's own keys, which no menu holds.
    const std::set<QString> sheet{QStringLiteral("Return"),    QStringLiteral("F2"),
                                  QStringLiteral("Escape"),    QStringLiteral("Tab"),
                                  QStringLiteral("Ctrl+Home"), QStringLiteral("Ctrl+End"),
                                  QStringLiteral("Home"),      QStringLiteral("End")};
    for (const QString& k : manual)
        EXPECT_TRUE(actions.count(k) || sheet.count(k))
            << "the manual page names " << k.toStdString() << ", which does nothing";
}

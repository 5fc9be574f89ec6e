// The 読み column beside the grid's names, offscreen with the real reader of
// the sound module: every stop's reading as people write it, its source and
// its mark; a reading typed there is one step of the route's history, written
// to the route's words file and taken back by Ctrl+Z; F5 speaks it.
#include "EditorWindow.h"
#include "HeardVoice.h"
#include "ReadingsColumn.h"
#include "RouteFiles.h"

#include "companion/Cp932.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace edit;

namespace {

// A stop of each source: a town the list of municipalities has, a name of
// dictionary words, a name no one could be sure of, and one the route's
// words file reads (with its English name, which a correction keeps).
const char* const kNames[] = {"駅前", "市民病院前", "鞍掛沢", "公園前"};
const QByteArray kWords = "# この路線の読み\n公園前,こうえんまえ,Koen-mae\n";

std::optional<QByteArray> fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

struct Readings : ::testing::Test {
    void SetUp() override {
        std::vector<hy3::Record> v(4);
        for (int k = 0; k < 4; ++k) {
            v[k].name = Cp932::encode(QString::fromUtf8(kNames[k])).value();
            v[k].ticket = static_cast<qint16>(k + 1);
        }
        path = dir.filePath("7.hy3");
        words = dir.filePath("7-words.txt");
        ASSERT_EQ(saveRoute(path, v), std::nullopt);
        QFile f(words);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kWords);
        f.close();
        ASSERT_TRUE(w.openFile(path));
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.grid().setFocus();
        if (!w.readings().reading(0))
            GTEST_SKIP() << "no reader: " << w.readings().readerError().toStdString();
    }
    // A key as the user presses it, to the control that has the focus; `text`
    // for a kana, which no key code stands for.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QWidget* to = QApplication::focusWidget();
        QTest::sendKeyEvent(QTest::Click, to ? to : &w, static_cast<Qt::Key>(key), text, mods);
        QApplication::processEvents();
    }
    void type(const QString& text) {
        for (QChar c : text)
            press(c.isLetterOrNumber() && c.unicode() < 0x80
                      ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                      : Qt::Key_unknown,
                  Qt::NoModifier, QString(c));
    }
    // The reading of stop `row` corrected as the user does it: 読みを修正,
    // typed over, Return.
    void correct(int row, const QString& kana) {
        w.grid().setCurrentIndex(w.model().index(row, kTicketColumn));
        press(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        type(kana);
        press(Qt::Key_Return);
    }
    // What the column shows, as UTF-8 for the failures' sake.
    std::string shown(int row, int role = Qt::DisplayRole) {
        return w.readings().data(w.readings().index(row, 0), role).toString().toStdString();
    }

    QTemporaryDir dir;
    QString path, words;
    EditorWindow w;
};

} // namespace

TEST_F(Readings, TheColumnShowsEachReadingAsWrittenWithItsSourceAndMark) {
    const struct {
        int row;
        const char* written;
        const char* source;
        bool check;
    } cases[] = {
        {0, "えきまえ", "一覧", false},
        // The voice is given しみんびょーいんまえ: people write the long vowel う.
        {1, "しみんびょういんまえ", "辞書", false},
        {2, "くらかけさわ", "推測", true},
        {3, "こうえんまえ", "路線", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kNames[c.row]);
        EXPECT_EQ(shown(c.row), std::string(c.written));
        EXPECT_EQ(shown(c.row, ReadingsModel::kSourceRole), std::string(c.source));
        EXPECT_EQ(
            w.readings().data(w.readings().index(c.row, 0), ReadingsModel::kCheckRole).toBool(),
            c.check);
    }
    EXPECT_EQ(w.readings().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("読み"));

    // A stop renamed is read anew.
    ASSERT_TRUE(w.model().setCellText(0, kNameColumn, QStringLiteral("市役所前")));
    EXPECT_EQ(shown(0), std::string("しやくしょまえ"));

    // Beside the names, and there still while the fares scroll right; the
    // fares start right of it.
    ReadingsColumn& column = w.readingsColumn();
    QTableView& frozen = w.grid().frozen();
    const QPoint at = column.mapTo(&w.grid(), QPoint(0, 0));
    EXPECT_EQ(at.x(), frozen.x() + frozen.columnWidth(kNameColumn));
    EXPECT_GT(column.width(), 0);
    EXPECT_GE(w.grid().columnViewportPosition(kTicketColumn) + w.grid().viewport()->x(),
              at.x() + column.width());
    w.grid().setCurrentIndex(w.model().index(0, gridColumnOf(40)));
    ASSERT_GT(w.grid().horizontalScrollBar()->value(), 0);
    EXPECT_EQ(column.mapTo(&w.grid(), QPoint(0, 0)), at);
    EXPECT_TRUE(column.isVisible());
    const QRect cell = w.grid().visualRect(w.model().index(0, gridColumnOf(40)));
    EXPECT_GE(cell.left() + w.grid().viewport()->x(), at.x() + column.width());
}

TEST_F(Readings, ATypedReadingIsOneStepThatCtrlZTakesBackWithTheFile) {
    const struct {
        const char* what;
        std::optional<QByteArray> before; // the words file; none when nullopt
        int row;
        const char* typed;
        const char* line; // the word's line afterwards
    } cases[] = {
        {"a file of its own", std::nullopt, 2, "くらかけざわ", "鞍掛沢,くらかけざわ"},
        {"its line amended, the English name kept", kWords, 3, "こうえんまえてい",
         "公園前,こうえんまえてい,Koen-mae"},
        {"a line added", kWords, 1, "しみんびょういん", "市民病院前,しみんびょういん"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(words);
        if (c.before) {
            QFile f(words);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.before);
        }
        ASSERT_TRUE(w.openFile(path));
        w.grid().setFocus();
        correct(c.row, QString::fromUtf8(c.typed));
        const auto after = fileBytes(words);
        ASSERT_TRUE(after);
        EXPECT_TRUE(after->contains(QByteArray(c.line) + '\n')) << after->toStdString();
        EXPECT_EQ(w.model().undoStack().count(), 1);
        EXPECT_EQ(shown(c.row), std::string(c.typed));
        EXPECT_EQ(shown(c.row, ReadingsModel::kSourceRole), std::string("路線"));
        // In the words file already: the route's own file has nothing to save.
        EXPECT_FALSE(w.isWindowModified());
        EXPECT_TRUE(w.grid().hasFocus());
        EXPECT_TRUE(w.status().text().contains(QStringLiteral("登録しました")))
            << w.status().text().toStdString();

        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(fileBytes(words), c.before);
        EXPECT_NE(shown(c.row), std::string(c.typed));
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(fileBytes(words), after);
        EXPECT_EQ(shown(c.row), std::string(c.typed));
    }
    // The reading shown, taken again as it is, is no correction: a reading to
    // check would lose its mark unchecked.
    const int steps = w.model().undoStack().count();
    w.grid().setCurrentIndex(w.model().index(2, kNameColumn));
    press(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_Return);
    EXPECT_EQ(w.model().undoStack().count(), steps);
    // A fare changed after it is unsaved, and saved the route is clean again.
    ASSERT_TRUE(w.model().setCellText(0, gridColumnOf(1), "200"));
    EXPECT_TRUE(w.isWindowModified());
    ASSERT_TRUE(w.save());
    EXPECT_FALSE(w.isWindowModified());
}

// Typed straight into the column, as after a click there: the whole reading
// lands in it, none of it in the name beside it.
TEST_F(Readings, TypingInTheColumnReplacesTheReadingAndGoesOnDown) {
    ReadingsColumn& column = w.readingsColumn();
    column.setFocus();
    column.setCurrentIndex(w.readings().index(2, 0));
    EXPECT_EQ(w.grid().currentIndex().row(), 2); // the display shows the stop too
    type(QStringLiteral("くらかけ"));
    press(Qt::Key_Return);
    EXPECT_EQ(shown(2), "くらかけ");
    EXPECT_EQ(w.model().cellText(2, kNameColumn).toStdString(), "鞍掛沢");
    EXPECT_EQ(column.currentIndex().row(), 3);
    EXPECT_TRUE(column.hasFocus());
    // Left goes back to the name, at that stop.
    press(Qt::Key_Left);
    EXPECT_TRUE(w.grid().hasFocus());
    EXPECT_EQ(w.grid().currentIndex(), w.model().index(3, kNameColumn));
}

TEST_F(Readings, AReadingThatIsNotKanaIsRefusedWithItsMessage) {
    for (const char* typed : {"minato", "みなと1"}) {
        SCOPED_TRACE(typed);
        correct(2, QString::fromUtf8(typed));
        // Return keeps the reading open to be put right, with the reason in red.
        EXPECT_TRUE(w.readingsColumn().isAncestorOf(QApplication::focusWidget()));
        const QString bad = QString(QString::fromUtf8(typed).back() == u'1' ? u'1' : u'm');
        EXPECT_EQ(w.status().text(),
                  QStringLiteral("読みはひらがなかカタカナで入力してください（「%1」は使えません）")
                      .arg(bad));
        EXPECT_TRUE(w.status().styleSheet().contains(QStringLiteral("#b00000")));
        press(Qt::Key_Escape);
        EXPECT_TRUE(w.status().text().isEmpty()) << w.status().text().toStdString();
        EXPECT_EQ(fileBytes(words), kWords);
        EXPECT_EQ(w.model().undoStack().count(), 0);
    }
    // A route not saved yet has no words file to write.
    ImportedRoute unsaved;
    unsaved.records = w.model().records();
    w.openImported(std::move(unsaved));
    correct(2, QStringLiteral("くらかけ"));
    EXPECT_TRUE(w.status().text().startsWith(QStringLiteral("先に路線を保存してください")))
        << w.status().text().toStdString();
}

TEST_F(Readings, F5InTheColumnSpeaksTheCorrectedReading) {
    auto voice = std::make_unique<HeardVoice>();
    HeardVoice* heard = voice.get();
    w.useVoice(std::move(voice));
    correct(2, QStringLiteral("あんけざわ"));
    w.readingsColumn().setFocus();
    press(Qt::Key_F5);
    EXPECT_EQ(heard->spoken, QStringList{QStringLiteral("あんけざわ")});
    // Being typed, the reading is heard before it is taken.
    press(Qt::Key_F2);
    press(Qt::Key_End);
    type(QStringLiteral("ぐち"));
    press(Qt::Key_F5);
    EXPECT_EQ(heard->spoken.back(), QStringLiteral("あんけざわぐち"));
    press(Qt::Key_Escape);
    // From the grid, the stop as it is announced.
    w.grid().setFocus();
    press(Qt::Key_F5);
    EXPECT_EQ(heard->spoken.back(), QStringLiteral("次は、鞍掛沢です。"));
}

// Copy, paste and Delete in the column act on the readings, never on the
// names beside them; a paste is one step.
TEST_F(Readings, TheCellCommandsInTheColumnActOnTheReadings) {
    ReadingsColumn& column = w.readingsColumn();
    column.setFocus();
    QApplication::clipboard()->setText(QStringLiteral("えきのまえ\nしみんびょういん\n"));
    column.setCurrentIndex(w.readings().index(0, 0));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.model().undoStack().count(), 1);
    EXPECT_EQ(shown(0), std::string("えきのまえ"));
    EXPECT_EQ(shown(1), std::string("しみんびょういん"));
    column.selectionModel()->select(
        QItemSelection(w.readings().index(0, 0), w.readings().index(1, 0)),
        QItemSelectionModel::ClearAndSelect);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("えきのまえ\nしみんびょういん\n"));

    // Delete takes the route's readings away: the reader's own come back, the
    // English name stays and the names are as they were.
    column.setCurrentIndex(w.readings().index(3, 0));
    press(Qt::Key_Delete);
    EXPECT_EQ(fileBytes(words), QByteArray("# この路線の読み\n公園前,,Koen-mae\n駅前,えきのまえ\n"
                                           "市民病院前,しみんびょういん\n"));
    EXPECT_NE(shown(3, ReadingsModel::kSourceRole), std::string("路線"));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(w.model().cellText(k, kNameColumn), QString::fromUtf8(kNames[k]));
    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(fileBytes(words), kWords);
}

// The route's file under the editor's window: changed by another editor or
// anything else while it is open, gone with its folder, or named twice.
#include "EditorWindow.h"
#include "FittedLabels.h"
#include "RouteFiles.h"

#include "companion/Cp932.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace edit;

namespace {

std::vector<hy3::Record> route() {
    std::vector<hy3::Record> v(3);
    const char* names[] = {"駅前", "中町", "終点"};
    for (int k = 0; k < 3; ++k) {
        v[k].name = Cp932::encode(QString::fromUtf8(names[k])).value();
        v[k].ticket = static_cast<qint16>(k + 1);
    }
    return v;
}

// The questions a window asked, answered from a script.
struct Asked {
    struct Question {
        QString title, text;
        QStringList buttons;
    };
    std::vector<Question> questions;
    std::vector<int> answers;
    EditorWindow::Ask ask() {
        return [this](const QString& title, const QString& text, const QStringList& buttons) {
            questions.push_back({title, text, buttons});
            const size_t n = questions.size() - 1;
            return n < answers.size() ? answers[n] : -1;
        };
    }
};

qint16 ticketOnDisk(const QString& path, int row) {
    QString why;
    const auto records = openRoute(path, &why);
    return records ? (*records)[static_cast<size_t>(row)].ticket : qint16(-999);
}

} // namespace

// Editor B opened the file before editor A saved it: B's save asks before
// it overwrites A's change, and does what it is told.
TEST(EditorFiles, ASaveAsksBeforeItOverwritesAnotherEditorsChange) {
    const struct {
        int answer; // 上書き, 読み直す, キャンセル
        qint16 stop1OnDisk, stop2OnDisk, stop1InB, stop2InB;
        bool saved;
    } cases[] = {
        {0, 1, 22, 1, 22, true},  // B's copy, A's change gone as the user chose
        {1, 11, 2, 11, 2, false}, // B reads A's file again; its own change is gone
        {2, 11, 2, 1, 22, false}, // nothing happens
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        QTemporaryDir dir;
        const QString path = dir.filePath("7.hy3");
        ASSERT_EQ(saveRoute(path, route()), std::nullopt);
        EditorWindow a, b;
        Asked asked;
        b.setAsk(asked.ask());
        asked.answers = {c.answer};
        ASSERT_TRUE(a.openFile(path));
        ASSERT_TRUE(b.openFile(path));
        ASSERT_TRUE(a.model().setCellText(0, kTicketColumn, "11"));
        ASSERT_TRUE(a.save());
        ASSERT_TRUE(b.model().setCellText(1, kTicketColumn, "22"));
        EXPECT_EQ(b.save(), c.saved);
        ASSERT_EQ(asked.questions.size(), 1u);
        EXPECT_EQ(asked.questions[0].title, QStringLiteral("ファイルが他で変更されています"));
        EXPECT_EQ(asked.questions[0].buttons, (QStringList{"上書き", "読み直す", "キャンセル"}));
        EXPECT_EQ(ticketOnDisk(path, 0), c.stop1OnDisk);
        EXPECT_EQ(ticketOnDisk(path, 1), c.stop2OnDisk);
        EXPECT_EQ(b.model().cellText(0, kTicketColumn), QString::number(c.stop1InB));
        EXPECT_EQ(b.model().cellText(1, kTicketColumn), QString::number(c.stop2InB));
    }
}

// A change on disk while the route is open and unchanged here is offered
// to be read again; with unsaved changes it waits for the save's question.
TEST(EditorFiles, AChangeOnDiskIsNoticedWhileTheRouteIsOpen) {
    QTemporaryDir dir;
    const QString path = dir.filePath("7.hy3");
    ASSERT_EQ(saveRoute(path, route()), std::nullopt);
    EditorWindow w;
    Asked asked;
    w.setAsk(asked.ask());
    asked.answers = {0}; // 読み直す
    ASSERT_TRUE(w.openFile(path));
    auto changed = route();
    changed[0].ticket = 9;
    ASSERT_EQ(saveRoute(path, changed), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !asked.questions.empty(); }, 10000));
    ASSERT_EQ(asked.questions.size(), 1u);
    EXPECT_EQ(asked.questions[0].buttons, (QStringList{"読み直す", "そのまま"}));
    EXPECT_EQ(w.model().cellText(0, kTicketColumn), "9");

    // Its own save is no change from elsewhere.
    ASSERT_TRUE(w.model().setCellText(1, kTicketColumn, "5"));
    ASSERT_TRUE(w.save());
    changed[2].ticket = 8;
    ASSERT_EQ(saveRoute(path, changed), std::nullopt);
    ASSERT_TRUE(w.model().setCellText(1, kTicketColumn, "6"));
    const auto* status = w.statusBar()->findChild<QLabel*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return status->text().contains(QStringLiteral("他で変更されました")); }, 10000));
    EXPECT_EQ(asked.questions.size(), 1u) << "an unsaved route is not read again unasked";
    EXPECT_EQ(w.model().cellText(1, kTicketColumn), "6");
}

// A save whose folder has gone says so, and not that the file it replaced
// is as it was: there is none.
TEST(EditorFiles, ASaveIntoAVanishedFolderSaysOnlyWhatIsTrue) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("routes"));
    const QString path = dir.filePath("routes/7.hy3");
    ASSERT_EQ(saveRoute(path, route()), std::nullopt);
    EditorWindow w;
    Asked asked;
    w.setAsk(asked.ask());
    ASSERT_TRUE(w.openFile(path));
    ASSERT_TRUE(QDir(dir.filePath("routes")).removeRecursively());
    ASSERT_TRUE(w.model().setCellText(0, kTicketColumn, "4"));
    asked.answers = {0, 0}; // 上書き when asked that the file is gone, then OK
    EXPECT_FALSE(w.save());
    ASSERT_FALSE(asked.questions.empty());
    const QString said = asked.questions.back().text;
    EXPECT_EQ(asked.questions.back().title, QStringLiteral("保存できません"));
    EXPECT_TRUE(said.contains(QStringLiteral("フォルダー"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("元のファイルはそのままです"))) << said.toStdString();
    EXPECT_TRUE(w.isWindowModified());
}

// A route's file named another way (a link) is the window that has it open;
// it is never saved over its own words file or the display's settings.
TEST(EditorFiles, OneFileUnderTwoNamesIsOneRoute) {
    QTemporaryDir dir;
    const QString path = dir.filePath("7.hy3");
    ASSERT_EQ(saveRoute(path, route()), std::nullopt);
    ASSERT_TRUE(QFile::link(path, dir.filePath("link.hy3")));
    EditorWindow w;
    Asked asked;
    w.setAsk(asked.ask());
    ASSERT_TRUE(w.openFile(path));
    EXPECT_EQ(w.openInWindow(dir.filePath("link.hy3")), &w);
    EXPECT_EQ(EditorWindow::windows().size(), 1);

    QFile words(dir.filePath("7-words.txt"));
    ASSERT_TRUE(words.open(QIODevice::WriteOnly));
    words.write("駅前,えきまえ\n");
    words.close();
    asked.answers = {0};
    EXPECT_FALSE(w.saveAs(dir.path() + "/./7-words.txt"));
    ASSERT_EQ(asked.questions.size(), 1u);
    EXPECT_EQ(asked.questions[0].title, QStringLiteral("保存できません"));
    ASSERT_TRUE(words.open(QIODevice::ReadOnly));
    EXPECT_EQ(words.readAll(), QByteArray("駅前,えきまえ\n"));
    EXPECT_EQ(w.path(), path);
}

// A long route with long names opens within a small screen: the reading
// and the display are drawn smaller, the grid keeps its room, and a text cut
// short is said whole in its tooltip.
TEST(EditorWindowSize, ALongRouteOfLongNamesOpensWithinItsScreen) {
    QTemporaryDir dir;
    std::vector<hy3::Record> v(301);
    for (int k = 0; k < 301; ++k) {
        v[k].name = Cp932::encode(QString(40, QChar(0x9577)) + QString::number(k)).value();
        v[k].ticket = static_cast<qint16>(k % 150 + 1);
    }
    const QString path = dir.filePath("long.hy3");
    ASSERT_EQ(saveRoute(path, v), std::nullopt);
    EditorWindow w;
    ASSERT_TRUE(w.openFile(path));
    w.show();
    w.refreshNow();
    QCoreApplication::processEvents();
    const QRect room = w.screen()->availableGeometry();
    EXPECT_LE(w.frameGeometry().width(), room.width());
    EXPECT_LE(w.frameGeometry().height(), room.height());
    EXPECT_GE(w.grid().width(), w.width() / 3);
    const auto labels = w.findChildren<ElidedLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    const ElidedLabel* reading = labels.front();
    ASSERT_GT(reading->fullText().size(), 40) << reading->fullText().toStdString();
    EXPECT_TRUE(reading->text().endsWith(QStringLiteral("…"))) << reading->text().toStdString();
    EXPECT_EQ(reading->toolTip(), reading->fullText());
}

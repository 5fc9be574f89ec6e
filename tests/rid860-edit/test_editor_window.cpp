// The editor's window offscreen: the display beside the grid follows each
// value and the late-night switch, the findings follow the route and lead to
// their cells.
#include "EditorWindow.h"
#include "GtfsDialog.h"
#include "HeardVoice.h"
#include "RouteFiles.h"

#include "companion/Cp932.h"
#include "sound/TapeData.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace edit;

namespace {

// A fare triangle in which each stop fills one column more than the one before: 150, then 180 and
// 150, then 210, 180 and 150. The tickets run from 1 to 3.
std::vector<hy3::Record> route() {
    std::vector<hy3::Record> v(3);
    const char* names[] = {"駅前", "中町", "終点"};
    for (int k = 0; k < 3; ++k) {
        v[k].name = Cp932::encode(QString::fromUtf8(names[k])).value();
        v[k].ticket = static_cast<qint16>(k + 1);
        for (int c = 0; c <= k; ++c)
            v[k].columns[c] = static_cast<qint16>(150 + 30 * (k - c));
    }
    return v;
}

// Each test gets its own saved and opened route. The folder is declared before the window, so it
// is removed after the window is gone.
struct Window : ::testing::Test {
    void SetUp() override {
        path = dir.filePath("7.hy3");
        ASSERT_EQ(saveRoute(path, route()), std::nullopt);
        ASSERT_TRUE(w.openFile(path));
        // Brings the display and the findings up to date at once. After an edit, the tests call it
        // again before they read either of them.
        w.refreshNow();
    }
    QTemporaryDir dir;
    QString path;
    EditorWindow w;
};

} // namespace

TEST_F(Window, TheDisplayFollowsEachValueAndTheLateNightSwitch) {
    w.grid().setCurrentIndex(w.model().index(1, kNameColumn));
    w.refreshNow();
    const QImage stop2 = w.displayImage();
    ASSERT_FALSE(stop2.isNull());

    // 990 takes the place of 180.
    ASSERT_TRUE(w.model().setCellText(1, gridColumnOf(1), "990"));
    w.refreshNow();
    const QImage typed = w.displayImage();
    EXPECT_NE(typed, stop2);
    w.model().undoStack().undo();
    w.refreshNow();
    // Undo has to give back the very same picture, not just a similar one.
    EXPECT_EQ(w.displayImage(), stop2);

    // Found by type alone, so this holds as long as the late-night switch is the first check box
    // in the window.
    auto* late = w.findChild<QCheckBox*>();
    ASSERT_NE(late, nullptr);
    late->setChecked(true);
    // Read without refreshNow(): the switch, like the choice of another stop below, has to redraw
    // the display by itself.
    EXPECT_NE(w.displayImage(), stop2);
    late->setChecked(false);
    EXPECT_EQ(w.displayImage(), stop2);

    // Another stop, another picture; the display is of the selected one.
    w.grid().setCurrentIndex(w.model().index(2, kNameColumn));
    EXPECT_NE(w.displayImage(), stop2);
}

TEST_F(Window, AFindingMarksItsCellAndLeadsToIt) {
    const int before = w.findings().count();
    ASSERT_TRUE(w.model().setCellText(2, gridColumnOf(2), "12345"));
    w.refreshNow();
    ASSERT_EQ(w.findings().count(), before + 1);
    QListWidgetItem* found = nullptr;
    for (int i = 0; i < w.findings().count(); ++i)
        if (w.findings().item(i)->text().contains(QStringLiteral("停留所3 列2")))
            found = w.findings().item(i);
    ASSERT_NE(found, nullptr);
    // In Japanese only: the editor's findings mix no English into them.
    EXPECT_FALSE(found->text().contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))))
        << found->text().toStdString();
    EXPECT_FALSE(w.model().markOf(2, gridColumnOf(2)).isEmpty());
    EXPECT_TRUE(w.model().markOf(1, gridColumnOf(2)).isEmpty());

    w.grid().setCurrentIndex(w.model().index(0, kNameColumn));
    emit w.findings().itemClicked(found);
    EXPECT_EQ(w.grid().currentIndex(), w.model().index(2, gridColumnOf(2)));

    // Undone, the finding and its mark go.
    w.model().undoStack().undo();
    w.refreshNow();
    EXPECT_EQ(w.findings().count(), before);
    EXPECT_TRUE(w.model().markOf(2, gridColumnOf(2)).isEmpty());
}

// The stop is spoken on its route, with the route's stops, as the reading
// shown beside the button is made: 八橋 of an Akita route is heard やばせ.
TEST_F(Window, TheSpeakButtonSpeaksTheStopOnItsRoute) {
    auto voice = std::make_unique<HeardVoice>();
    HeardVoice* heard = voice.get();
    w.useVoice(std::move(voice));
    w.grid().setCurrentIndex(w.model().index(1, kNameColumn));
    QPushButton* speak = nullptr;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text().startsWith(QStringLiteral("読み上げ")))
            speak = b;
    ASSERT_NE(speak, nullptr);
    speak->click();
    EXPECT_EQ(heard->stops, (QStringList{"駅前", "中町", "終点"}));
    EXPECT_EQ(heard->spoken, QStringList{QStringLiteral("次は、中町です。")});
}

TEST_F(Window, TheTitleMarksUnsavedChangesUntilSaved) {
    // windowTitle() returns the [*] as it was set; Qt shows an asterisk there while the window is
    // marked as modified.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("7.hy3[*] - rid860-edit"));
    EXPECT_FALSE(w.isWindowModified());
    ASSERT_TRUE(w.model().setCellText(0, kTicketColumn, "5"));
    EXPECT_TRUE(w.isWindowModified());
    ASSERT_TRUE(w.save());
    EXPECT_FALSE(w.isWindowModified());
    QString why;
    // Read back from disk, to show that save() wrote to the path that was opened.
    const auto saved = openRoute(path, &why);
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)[0].ticket, 5);
}

// A file name that would drive a terminal shows in the title and the status
// line with its control characters as pictures, as every tool shows them.
TEST_F(Window, AFileNameShowsItsControlCharactersAsPictures) {
    const QString odd = dir.filePath(QStringLiteral("\x1b]0;x\x07ok\n.hy3"));
    ASSERT_TRUE(QFile::copy(path, odd));
    ASSERT_TRUE(w.openFile(odd));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("␛]0;x␇ok␊.hy3[*] - rid860-edit"));
    const auto* status = w.statusBar()->findChild<QLabel*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("␛]0;x␇ok␊.hy3 を開きました")))
        << status->text().toStdString();
}

namespace {

// The whole file, or no bytes if it cannot be opened.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Demo route 7 is built by `hy3tool import-gtfs` from the same feed with the
// same options: the editor's import and save must give the very same files.
TEST(EditorImport, AGtfsRouteSavesAsHy3toolImportsIt) {
    gtfs::ImportRequest request;
    request.routeId = "R7";
    request.direction = 0;
    QString why;
    auto route = importGtfsRoute(QStringLiteral(DEMO_SRC "/gtfs"), request, &why);
    ASSERT_TRUE(route) << why.toStdString();

    EditorWindow w;
    // The new window's route, to which a single undo has to return after the import.
    const QByteArray empty = w.model().fileBytes();
    w.openImported(std::move(*route));
    EXPECT_TRUE(w.isWindowModified());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("新しい路線[*] - rid860-edit"));
    const QByteArray imported = w.model().fileBytes();
    w.model().undoStack().undo();
    EXPECT_EQ(w.model().fileBytes(), empty);
    // The redo is also needed for what follows, since saveAs writes the route as it now stands.
    w.model().undoStack().redo();
    EXPECT_EQ(w.model().fileBytes(), imported);

    QTemporaryDir dir;
    // One call writes two files, the route and its words beside it, and both are compared byte for
    // byte.
    ASSERT_TRUE(w.saveAs(dir.filePath("7.hy3")));
    EXPECT_EQ(fileBytes(dir.filePath("7.hy3")), fileBytes(QStringLiteral(DEMO_BUILT "/7.hy3")));
    EXPECT_EQ(fileBytes(dir.filePath("7-words.txt")),
              fileBytes(QStringLiteral(DEMO_BUILT "/7-words.txt")));
    EXPECT_FALSE(w.isWindowModified());
}

TEST(EditorImport, AnImportedRouteSpeaksFromItsFirstSaveAndNoFileIsReplaced) {
    gtfs::ImportRequest request;
    request.routeId = "R7";
    request.direction = 0;
    QString why;
    auto route = importGtfsRoute(QStringLiteral(DEMO_SRC "/gtfs"), request, &why);
    ASSERT_TRUE(route) << why.toStdString();
    route->announcements = true;
    QTemporaryDir dir;
    const QByteArray mine = "次は、私の停留所です。,1,2\r\n";
    {
        QFile f(dir.filePath("8tp.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mine);
    }
    for (const char* name : {"7.hy3", "8.hy3"}) {
        EditorWindow w;
        w.openImported(*route);
        ASSERT_TRUE(w.saveAs(dir.filePath(name)));
    }
    // As hy3tool makes it (the build's has a via in its opening), English and all.
    const TapeData made = parseTapeData(fileBytes(dir.filePath("7tp.csv")));
    const TapeData demo = parseTapeData(fileBytes(QStringLiteral(DEMO_BUILT "/7tp.csv")));
    ASSERT_TRUE(made.ok());
    ASSERT_EQ(made.entries.size(), demo.entries.size());
    EXPECT_EQ(made.entries[0].Text,
              QStringLiteral("ご乗車ありがとうございます。このバスは山寺温泉行きです。"));
    EXPECT_EQ(made.entries[1].Text, QStringLiteral("This bus is bound for Yamadera Onsen."));
    EXPECT_TRUE(std::equal(made.entries.begin() + 2, made.entries.end(), demo.entries.begin() + 2));
    EXPECT_EQ(fileBytes(dir.filePath("8tp.csv")), mine);
}

TEST(EditorImport, AFeedThatIsNotThereSaysWhy) {
    QTemporaryDir dir;
    gtfs::ImportRequest request;
    request.routeId = "R7";
    // A path with nothing there, and a folder that exists but is empty.
    for (const QString& feed : {dir.filePath("none.zip"), dir.path()}) {
        QString why;
        EXPECT_FALSE(importGtfsRoute(feed, request, &why));
        EXPECT_FALSE(why.isEmpty()) << feed.toStdString();
    }
}

TEST(EditorImport, TheDialogListsWhatTheFeedHoldsAndTheChoiceIsTheRequest) {
    GtfsDialog dialog;
    dialog.feedField().setText(QStringLiteral(DEMO_SRC "/gtfs"));
    dialog.listFeed();
    QTreeWidget& list = dialog.choices();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    // The stops at once, the ticket numbers as the event loop turns.
    EXPECT_EQ(list.topLevelItem(1)->text(3), QStringLiteral("10"));
    for (int turn = 0; turn < 20 && list.topLevelItem(1)->text(4) == QStringLiteral("…"); ++turn)
        QApplication::processEvents();
    EXPECT_EQ(list.topLevelItem(0)->text(4), QStringLiteral("1〜5"));
    EXPECT_TRUE(list.topLevelItem(1)->text(1).startsWith(QStringLiteral("1: ")));

    list.setCurrentItem(list.topLevelItem(1));
    gtfs::ImportRequest r = dialog.request();
    EXPECT_EQ(r.routeId, "R7");
    EXPECT_EQ(r.direction, 1);
    EXPECT_TRUE(r.tripId.empty());
    // A trip typed in wins over the list.
    dialog.tripField().setText(QStringLiteral("R7-0800"));
    r = dialog.request();
    EXPECT_EQ(r.tripId, "R7-0800");
    EXPECT_TRUE(r.routeId.empty());

    // A feed that is not there is said under the list, which stays empty.
    dialog.feedField().setText(QStringLiteral(DEMO_SRC "/none"));
    dialog.listFeed();
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

// The 放送 page offscreen: demo route 7's announcements beside its grid, each
// entry at the stop the control panel's own logic shows it at, edited with
// the fares' undo history and saved with the route; what a user wrote stays.
#include "EditorWindow.h"
#include "TapeModel.h"
#include "TapePage.h"

#include "sound/SpeechEngine.h"
#include "sound/TapeData.h"

#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace edit;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Demo route 7 with its words and announcements, copied where it may change.
struct DemoRoute : ::testing::Test {
    void SetUp() override {
        for (const char* name : {"7.hy3", "7tp.csv", "7-words.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_BUILT "/") + name, dir.filePath(name)));
        tape = dir.filePath("7tp.csv");
        ASSERT_TRUE(w.openFile(dir.filePath("7.hy3")));
        w.refreshNow();
    }
    QTemporaryDir dir;
    QString tape;
    EditorWindow w;
};

} // namespace

TEST_F(DemoRoute, EachEntryAtTheStopThePanelShowsItAt) {
    EXPECT_EQ(w.pages().tabText(w.pages().indexOf(&w.tapePage())), QStringLiteral("放送"));
    const TapeModel& model = w.tape();
    ASSERT_EQ(model.rowCount(), 22);
    // The opening and its English at stop 1, each 次は and its English at
    // the stop it steps to, the closing at the last.
    for (int row = 0; row < 22; ++row)
        EXPECT_EQ(model.stopOf(row), std::min(row / 2 + 1, 10)) << row;
    EXPECT_EQ(model.data(model.index(4, TapeModel::kStopColumn), Qt::DisplayRole).toString(),
              QStringLiteral("3 中央通り"));
    // Choosing an entry selects its stop, and the display goes there.
    const QImage before = w.displayImage();
    w.tapePage().view().setCurrentIndex(model.index(4, TapeModel::kTextColumn));
    EXPECT_EQ(w.grid().currentIndex().row(), 2);
    w.refreshNow();
    EXPECT_NE(w.displayImage(), before);
}

TEST_F(DemoRoute, EditsAreStepsOfTheRouteAndSaveWithIt) {
    const QByteArray fares = bytesOf(dir.filePath("7.hy3"));
    const QByteArray file = bytesOf(tape);
    TapeModel& model = w.tape();
    ASSERT_TRUE(model.setText(2, QStringLiteral("次は、市役所前、市役所前です。")));
    // The English entry after it steps too: every later stop one on.
    ASSERT_TRUE(model.setStep(3, true));
    EXPECT_EQ(model.stopOf(3), 3);
    EXPECT_EQ(model.stopOf(16), 10);
    EXPECT_TRUE(w.isWindowModified());
    ASSERT_TRUE(w.save());
    EXPECT_FALSE(w.isWindowModified());
    const TapeData saved = parseTapeData(bytesOf(tape));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.entries, model.entries());
    EXPECT_EQ(bytesOf(dir.filePath("7.hy3")), fares);

    // Undone with the fares' history, saved again: the file as it was.
    w.model().undoStack().undo();
    w.model().undoStack().undo();
    EXPECT_EQ(model.stopOf(16), 9);
    ASSERT_TRUE(w.save());
    EXPECT_EQ(bytesOf(tape), file);
}

TEST_F(DemoRoute, MakingFromTheStopsAsksBeforeItReplaces) {
    TapeModel& model = w.tape();
    ASSERT_TRUE(model.removeEntries(1, 21));
    QStringList asked;
    int answer = 1; // キャンセル
    w.setAsk([&](const QString&, const QString& text, const QStringList& buttons) {
        asked << text + u'|' + buttons.join(u'|');
        return answer;
    });
    EXPECT_FALSE(w.makeTapeFromStops());
    EXPECT_EQ(model.rowCount(), 1);
    answer = 0;
    ASSERT_TRUE(w.makeTapeFromStops());
    EXPECT_EQ(asked, QStringList(2, QStringLiteral("放送の 1 件を、停留所から作った放送で置き換えま"
                                                   "すか？|置き換える|キャンセル")));
    // As the build made the demo's file, but for the via the build gives.
    const TapeData demo = parseTapeData(bytesOf(QStringLiteral(DEMO_BUILT "/7tp.csv")));
    ASSERT_EQ(model.rowCount(), static_cast<int>(demo.entries.size()));
    EXPECT_TRUE(
        std::equal(model.entries().begin() + 2, model.entries().end(), demo.entries.begin() + 2));
    // One step to undo, as each edit.
    w.model().undoStack().undo();
    EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(DemoRoute, AFileThatDoesNotLoadIsSaidAndKept) {
    const QByteArray broken = "次は、市役所前です。,1\r\n";
    {
        QFile f(tape);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(broken);
    }
    ASSERT_TRUE(w.openFile(dir.filePath("7.hy3")));
    EXPECT_TRUE(w.tapePage().fileText().contains(QStringLiteral("line 1")))
        << w.tapePage().fileText().toStdString();
    EXPECT_EQ(w.tape().rowCount(), 0);
    // A fare changed and saved: the announcements stay as the user has them.
    ASSERT_TRUE(w.model().setCellText(1, kNameColumn, QStringLiteral("市役所")));
    ASSERT_TRUE(w.save());
    EXPECT_EQ(bytesOf(tape), broken);
}

namespace {

// What the window hands the voice.
struct HeardVoice : SpeechEngine {
    QStringList spoken;
    quint64 speak(const QString& text) override {
        spoken << text;
        return static_cast<quint64>(spoken.size());
    }
    void stop() override {}
    SpeechSettings settings() const override { return {}; }
    void setSettings(const SpeechSettings&) override {}
    bool saveSettings() const override { return true; }
};

} // namespace

// F5 on the page speaks the entry chosen; the readings panel's speak button
// speaks a stop by its own 次は, the words the simulator will say.
TEST_F(DemoRoute, TheEntryAndTheStopAreSpokenInTheSimulatorsWords) {
    auto voice = std::make_unique<HeardVoice>();
    HeardVoice* heard = voice.get();
    w.useVoice(std::move(voice));
    w.pages().setCurrentWidget(&w.tapePage());
    w.tapePage().view().setCurrentIndex(w.tape().index(3, TapeModel::kTextColumn));
    w.speakEntry(w.tapePage().currentRow());
    w.pages().setCurrentIndex(0);
    w.grid().setCurrentIndex(w.model().index(2, kNameColumn));
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text().startsWith(QStringLiteral("読み上げ")))
            b->click();
    EXPECT_EQ(heard->spoken, (QStringList{QStringLiteral("The next stop is City Hall."),
                                          QStringLiteral("次は、中央通りです。")}));
}

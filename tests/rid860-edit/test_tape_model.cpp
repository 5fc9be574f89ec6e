// The announcements beside the grid: every edit one step of the route's undo
// history, the stop column found anew from the step flags after each, and the
// checks the program's reader would make.
#include "TapeModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using edit::TapeModel;

namespace {

// A stand-in for the walk: the first stop, and one more for each step.
std::vector<int> countedStops(const std::vector<TapeEntry>& entries) {
    std::vector<int> stops;
    int stop = 1;
    for (const TapeEntry& e : entries)
        stops.push_back(stop += e.StepFlag == 1 ? 1 : 0);
    return stops;
}

std::vector<TapeEntry> demo() {
    return {{QStringLiteral("ご乗車ありがとうございます。"), 0, 1},
            {QStringLiteral("次は、B町です。"), 1, 2},
            {QStringLiteral("次は、終点、C台です。"), 1, 2},
            {QStringLiteral("ご乗車ありがとうございました。"), 0, 3}};
}

} // namespace

TEST(TapeModel, EveryEditIsOneStepAndUndoingAllGivesTheFileBack) {
    QUndoStack undo;
    TapeModel model(undo);
    model.reset(demo());
    model.setRoute({QStringLiteral("A駅"), QStringLiteral("B町"), QStringLiteral("C台")},
                   countedStops);
    EXPECT_EQ(model.data(model.index(2, TapeModel::kStopColumn), Qt::DisplayRole).toString(),
              QStringLiteral("3 C台"));
    QSignalSpy changed(&model, &TapeModel::tapeChanged);

    const std::function<bool()> edits[] = {
        [&] { return model.setText(1, QStringLiteral("次は、B町、B町です。")); },
        [&] { return model.setStep(1, false); },
        [&] { return model.setChime(0, 0); },
        [&] {
            return model.insertEntry(1, {QStringLiteral("お降りの方は…"), 0, 0});
        },
        [&] { return model.moveEntry(2, -1); },
        [&] { return model.moveEntry(0, 1); },
        [&] { return model.removeEntries(3, 2); },
        [&] {
            model.replaceAll({{QStringLiteral("一つだけ"), 1, 1}}, QStringLiteral("作成"));
            return true;
        },
    };
    std::vector<std::vector<TapeEntry>> states{model.entries()};
    for (const auto& edit : edits) {
        ASSERT_TRUE(edit());
        states.push_back(model.entries());
    }
    EXPECT_EQ(undo.count(), static_cast<int>(std::size(edits)));
    EXPECT_EQ(changed.count(), static_cast<int>(std::size(edits)));
    for (size_t k = states.size() - 1; k > 0; --k) {
        undo.undo();
        EXPECT_EQ(model.entries(), states[k - 1]) << k;
    }
    // The stop column follows the step flags, undone as done.
    EXPECT_EQ(model.stopOf(3), 3);
    undo.redo();
    undo.redo(); // entry 2 no longer steps: the later ones stay at stop 2
    EXPECT_EQ(model.stopOf(1), 1);
    EXPECT_EQ(model.stopOf(3), 2);

    // What changes nothing is no step; what cannot be done is refused.
    const int steps = undo.count();
    EXPECT_TRUE(model.setStep(1, false));
    EXPECT_TRUE(model.setText(0, model.entries()[0].Text));
    EXPECT_FALSE(model.moveEntry(0, -1));
    EXPECT_FALSE(model.moveEntry(3, 1));
    EXPECT_FALSE(model.setChime(0, 4));
    EXPECT_FALSE(model.removeEntries(2, 3));
    EXPECT_EQ(undo.count(), steps);
}

TEST(TapeModel, EntriesAreCheckedAsTheProgramReadsThem) {
    QUndoStack undo;
    TapeModel model(undo);
    model.reset({{QStringLiteral("次は、駅前です。"), 1, 2},
                 {QStringLiteral("\"A,B\"前"), 1, 2},
                 {QStringLiteral("次は\x1b[31m駅"), 1, 2},
                 {QString(kMaxTapeTextChars + 1, u'長'), 0, 0}});
    const struct {
        int row;
        bool refused;
        const char* said; // empty: nothing to say
    } cases[] = {
        {0, false, ""},
        {1, false, "”"},
        {2, true, "制御文字"},
        {3, true, "1000 文字を超える"},
    };
    for (const auto& c : cases) {
        bool refused = !c.refused;
        const QString check = model.checkOf(c.row, &refused);
        EXPECT_EQ(refused, c.refused) << c.row;
        EXPECT_EQ(check.isEmpty(), !*c.said) << c.row;
        EXPECT_TRUE(check.contains(QString::fromUtf8(c.said))) << check.toStdString();
    }
    QString reason;
    EXPECT_FALSE(model.setText(0, QString(kMaxTapeTextChars + 1, u'a'), &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("1000"))) << reason.toStdString();
    EXPECT_EQ(undo.count(), 0);

    EXPECT_TRUE(model.fileCheck().isEmpty());
    model.removeEntries(0, 4);
    EXPECT_FALSE(model.fileCheck().isEmpty());
}

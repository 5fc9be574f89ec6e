// The options window's reactions without widgets, SetProp, and the settings
// store's load and save over recording doubles.
#include "SettingsDoubles.h"

#include "settings/OptionsLogic.h"
#include "settings/SettingsStore.h"
#include "support/FullDisk.h"
#include "support/RecordingPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

using O = OptId;

// Members are built in the order they are declared, and each later one uses the earlier ones:
// logic refers to values and the fakes, store refers to logic, targets, windows and dir. Moving
// logic or store up would hand it objects that do not exist yet. The temporary folder goes away
// with the Rig, so a file that another Rig needs must be copied while this one still lives.
struct Rig {
    // A fixed date, not today's, so that the starting values do not depend on the day the tests
    // run.
    OptionValues values{QDate(2026, 12, 20)};
    FakeDialogs dialogs;
    FakePlugins plugins;
    FakeTicketPanel panel;
    RecordingPrompter prompter;
    OptionsLogic logic{values, {dialogs, plugins, panel, prompter}};
    FakeTargets targets;
    FakeWindows windows;
    QTemporaryDir dir;
    // What the store writes with, replaced by the tests of a failing disk.
    SettingsStore::Writer writes = SettingsStore::writeToDisk;
    // The lambda looks up writes at each save, not once at construction. That is why a test can
    // assign rig.writes after the Rig is built and still have the store use the new writer.
    SettingsStore store{
        dir.filePath(QStringLiteral("rid860.in4")),
        logic,
        targets,
        windows,
        prompter,
        [this](const QString& p, const QByteArray& b, QString* e) { return writes(p, b, e); }};
    // Counts stateChanged signals. Tests compare it before and after a set to tell a value that
    // was stored quietly from one that made the controls react.
    int stateChanges = 0;
    Rig() {
        // Connected in the constructor body, after logic is complete, so a signal sent during its
        // construction would not be counted.
        QObject::connect(&logic, &OptionsLogic::stateChanged, [this] { ++stateChanges; });
    }

    // ASSERT_TRUE returns from this helper only. The failure is recorded, but the calling test
    // goes on. QFile closes when f goes out of scope, so the bytes are on disk before the store
    // reads them.
    void writeFile(const QByteArray& b) {
        QFile f(store.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    // A missing file and an empty one both come back as an empty array. A test that compares two
    // reads must therefore first check that the expected one is not empty, or two failed saves
    // would count as equal.
    QByteArray readFile() {
        QFile f(store.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The records a save would start from: options and panel data are taken from the Rig, the other
// members keep their defaults. A test changes single fields, encodes the result and so gets a file
// that is valid except where it chose otherwise.
SettingsRecords firstStartRecords(Rig& rig) {
    SettingsRecords r;
    r.options = OptionRecord::from(rig.values);
    r.ctrl = rig.windows.ctrl;
    return r;
}

// The reactions hang on a change of value, not on the call: setting Check1 to the 1 it already
// holds must leave stateChanges at 0.
TEST(OptionsLogic, Check1AndCheck3ToggleTheirControlsOnlyWhenTheyChange) {
    Rig rig;
    EXPECT_TRUE(rig.logic.frame3Enabled());
    rig.logic.set(O::Check1, 1); // unchanged: no reaction
    EXPECT_TRUE(rig.logic.frame3Enabled());
    EXPECT_EQ(rig.stateChanges, 0);
    rig.logic.set(O::Check1, 0);
    EXPECT_FALSE(rig.logic.frame3Enabled());
    rig.logic.set(O::Check1, 1);
    EXPECT_TRUE(rig.logic.frame3Enabled());

    // The Check3 members do not map one to one onto the combos: Check3_0 switches combo 0 and also
    // check3_4, Check3_3 switches combos 3 and 4 together, and Check3_4 switches none.
    rig.logic.set(O::Check3_0, 1);
    EXPECT_TRUE(rig.logic.combo4Enabled(0));
    EXPECT_TRUE(rig.logic.check3_4Enabled());
    rig.logic.set(O::Check3_3, 1);
    EXPECT_TRUE(rig.logic.combo4Enabled(3));
    EXPECT_TRUE(rig.logic.combo4Enabled(4));
    // Earlier sets have already raised the counter, so only the difference from here on says
    // something about Check3_4.
    const int before = rig.stateChanges;
    rig.logic.set(O::Check3_4, 1);
    EXPECT_EQ(rig.stateChanges, before) << "Check3(4) switches nothing";
    rig.logic.set(O::Check3_0, 0);
    EXPECT_FALSE(rig.logic.combo4Enabled(0));
    EXPECT_FALSE(rig.logic.check3_4Enabled());
    // Check3_1 was not touched, so its combo is still off; switching Check3_0 on and off did not
    // spill over to the neighbour.
    EXPECT_FALSE(rig.logic.combo4Enabled(1));
}

// Selecting a member with -1 clears the other of the pair, but writing 0 selects nothing in its
// place. The frames follow the last selection: after Option3_1 goes back to 0 they stay shown, and
// they hide only once Option3_0 is selected.
TEST(OptionsLogic, ChoicesSelectOneMemberAndAZeroClearsOnlyItself) {
    Rig rig;
    rig.logic.set(O::Option3_1, -1);
    EXPECT_TRUE(rig.values.isSelected(O::Option3_1));
    EXPECT_FALSE(rig.values.isSelected(O::Option3_0));
    EXPECT_TRUE(rig.logic.panelFramesShown());
    rig.logic.set(O::Option3_1, 0);
    EXPECT_EQ(rig.values.number(O::Option3_0), 0);
    EXPECT_EQ(rig.values.number(O::Option3_1), 0) << "a pair with nothing selected";
    EXPECT_TRUE(rig.logic.panelFramesShown());
    rig.logic.set(O::Option3_0, -1);
    EXPECT_FALSE(rig.logic.panelFramesShown());
    rig.logic.set(O::chkUseSeiriPrev, 1);
    EXPECT_TRUE(rig.logic.ticketFramesShown());
}

// The cases sit on both sides of the limits. Combo2 takes 11 and refuses 12; Combo3 takes -1 but
// not -2. The Combo4 members differ in length, since Combo4_4 takes 149 while Combo4_0 already
// refuses 40. A colour is not held to positive numbers: 0xFF000000 becomes -16777216 as a qint32
// and is accepted.
TEST(OptionsLogic, ValuesNoControlCanHoldAreRefused) {
    Rig rig;
    const struct {
        O id;
        qint32 value;
        bool ok;
    } cases[] = {{O::Combo2, 11, true},    {O::Combo2, 12, false},
                 {O::Combo3, -1, true},    {O::Combo3, -2, false},
                 {O::Combo4_4, 149, true}, {O::Combo4_0, 40, false},
                 {O::Check2, 2, false},    {O::Command9_0, qint32(0xFF000000), true}};
    for (const auto& c : cases) {
        // Names the option in a failure message, as the loop's assertions are otherwise the same
        // for each case.
        SCOPED_TRACE(optionDef(c.id).name);
        if (c.ok) {
            EXPECT_NO_THROW(rig.logic.set(c.id, c.value));
            EXPECT_EQ(rig.values.number(c.id), c.value);
        } else {
            EXPECT_THROW(rig.logic.set(c.id, c.value), SettingsError);
        }
    }
}

TEST(OptionsLogic, ChoosersChangeOnlyWhatTheUserChose) {
    Rig rig;
    // One answer is queued, so the first click uses it and the second finds none, which is a
    // cancel. The files further down work the same way.
    rig.dialogs.folders = {QStringLiteral("/data/運賃")};
    rig.logic.Command3_Click(0);
    rig.logic.Command3_Click(0); // cancelled
    EXPECT_EQ(rig.values.text(O::Text2_0), QStringLiteral("/data/運賃"));
    EXPECT_EQ(rig.dialogs.log.front(), QStringLiteral("folder フォルダーを選択してください"));
    rig.logic.Command10_Click(0);
    EXPECT_EQ(rig.dialogs.log.back(), QStringLiteral("open /data/運賃"));

    rig.dialogs.files = {QStringLiteral("/snd/CHIME.WAV")};
    rig.logic.cmdSelectSound_Click(7);
    EXPECT_EQ(rig.values.text(O::txtSelectSound_7), QStringLiteral("/snd/CHIME.WAV"));
    EXPECT_EQ(rig.dialogs.lastTitle, QStringLiteral("サウンドの選択"));
    // The filter holds pairs of label and pattern, each ended by a NUL, with one more NUL closing
    // the list. The length has to be passed, because a plain conversion would stop at the first
    // NUL. sizeof counts the terminator the compiler adds to the literal, and the -1 drops just
    // that one.
    static const char kFilter[] = "Waveサウンド(*.wav)\0*.wav\0MIDIサウンド(*.mid)\0*.mid\0\0";
    EXPECT_EQ(rig.dialogs.lastFilter, QString::fromUtf8(kFilter, sizeof kFilter - 1));
    rig.logic.cmdSelectSound_Click(7);
    EXPECT_EQ(rig.values.text(O::txtSelectSound_7), QStringLiteral("/snd/CHIME.WAV"));

    rig.dialogs.files = {QStringLiteral("/pics/off.bmp")};
    rig.logic.Command6_Click(0);
    EXPECT_EQ(rig.values.text(O::txtSelectPanel_0), QStringLiteral("/pics/off.bmp"));
    EXPECT_EQ(rig.dialogs.lastTitle, QStringLiteral("パネル画像の選択"));
    static const char kPictures[] = "ビットマップ(*.bmp)\0*.bmp\0GIF画像(*.gif)\0*.gif\0"
                                    "JPEG画像(*.jpg)\0*.jpg\0PNG画像(*.png)\0*.png\0\0";
    EXPECT_EQ(rig.dialogs.lastFilter, QString::fromUtf8(kPictures, sizeof kPictures - 1));

    // Month and day are padded to two digits in the label: 2008, 3, 2 becomes 2008/03/02.
    rig.dialogs.date = {2008, 3, 2};
    rig.logic.Command7_Click();
    EXPECT_EQ(rig.values.text(O::Label10), QStringLiteral("2008/03/02"));
    rig.dialogs.date.reset();
    rig.logic.Command7_Click();
    EXPECT_EQ(rig.values.text(O::Label10), QStringLiteral("2008/03/02"));
}

// Two results of a colour dialog are kept apart here: the chosen colour, which a cancel does not
// deliver, and the custom colour block, which is taken over in either case.
TEST(OptionsLogic, ColourButtonsKeepTheCustomBlockAndThePreviewFollowsEvenOnCancel) {
    Rig rig;
    CustColors left{};
    left[16] = 0x123456;
    rig.dialogs.leaveCustom = left;
    rig.logic.Command5_Click(1); // cancelled
    EXPECT_EQ(rig.values.colour(O::Command5_1), RGB(192, 255, 192));
    EXPECT_EQ(rig.logic.custColors(), left) << "kept whether or not a colour was chosen";

    rig.dialogs.colour = RGB(1, 2, 3);
    rig.logic.Command8_Click(2);
    // The preview index is the button index, so Command8_Click(2) shows at position 2.
    EXPECT_EQ(rig.logic.previewColours()[2], RGB(1, 2, 3));
    // A change behind the preview's back, then a cancelled chooser: the
    // preview still takes the three buttons' colours.
    rig.values.setNumber(O::Command8_0, static_cast<qint32>(RGB(9, 9, 9)));
    rig.dialogs.colour.reset();
    rig.logic.Command8_Click(1);
    // Button 1 was clicked, yet it is position 0 that has changed: the click copies all three
    // button colours to the preview, not just its own.
    EXPECT_EQ(rig.logic.previewColours()[0], RGB(9, 9, 9));
}

// Builds a plugin description from pairs of field number and value. Fields not listed keep the
// value a fresh PlginInfo has, which the tests use for features a plugin lacks.
PlginInfo plugin(std::initializer_list<std::pair<int, qint32>> fields) {
    PlginInfo p;
    for (auto [n, v] : fields)
        p.field(n) = v;
    return p;
}

TEST(OptionsLogic, SetPlginListsWhatThePluginCanPrint) {
    Rig rig;
    // Fields 2 and 3 come back as the preview size 300 by 120, field 9 as the barcode count, 10
    // and 13 as the upper ends of the two ranges. Fields 6, 7 and 14 are left out, and the lines
    // for route number, stop name and company switching read 不可.
    rig.plugins.valid[QStringLiteral("/p/a.4SP")] = plugin({{2, 300},
                                                            {3, 120},
                                                            {4, 1},
                                                            {5, 1},
                                                            {8, 1},
                                                            {9, 2},
                                                            {10, 999},
                                                            {11, 1},
                                                            {12, 1},
                                                            {13, 99}});
    // This plugin sets field 14, so its company names replace the panel's list, and none of fields
    // 8 to 13, so the list loses the four barcode detail lines: 10 - 4 = 6.
    rig.plugins.valid[QStringLiteral("/p/b.4SP")] = plugin({{2, 200}, {3, 80}, {7, 1}, {14, 2}});
    EXPECT_EQ(rig.logic.SetPlgin(QStringLiteral("/p/a.4SP")), 1);
    EXPECT_EQ(
        rig.logic.pluginProperties(),
        (QStringList{"日付の印字 ---> 可能", "時刻の印字 ---> 可能", "系統番号の印字 ---> 不可",
                     "停名の印字 ---> 不可", "バーコード印字 ---> 可能", "バーコード本数 ---> 2",
                     "バーコード系統方式 ---> 連番式", "設定可能な系統範囲 ---> 1 ～ 999",
                     "停留所認識範囲 ---> 1 ～ 99", "社名切り替え:---> 不可"}));
    EXPECT_EQ(rig.panel.preview, QSize(300, 120));
    EXPECT_EQ(rig.panel.companies, QStringList{"前の会社"}) << "no company names: list untouched";
    EXPECT_EQ(rig.logic.pluginComment(), QStringLiteral("備考: /p/a.4SP"));

    EXPECT_EQ(rig.logic.SetPlgin(QStringLiteral("/p/b.4SP")), 1);
    EXPECT_EQ(rig.logic.pluginProperties().size(), 6);
    EXPECT_EQ(rig.logic.pluginProperties().back(), QStringLiteral("社名切り替え:---> 可能"));
    EXPECT_EQ(rig.panel.companies, rig.plugins.corps);

    // An unknown path and an empty one both return 0, and the properties of the plugin loaded
    // before remain.
    EXPECT_EQ(rig.logic.SetPlgin(QStringLiteral("/p/none.4SP")), 0);
    EXPECT_EQ(rig.logic.SetPlgin(QString()), 0);
    EXPECT_EQ(rig.logic.pluginProperties().size(), 6) << "an invalid plugin changes nothing";
}

TEST(OptionsLogic, PluginChooserReportsAnInvalidFileAndClearIsPartial) {
    Rig rig;
    rig.plugins.valid[QStringLiteral("/p/b.4SP")] = plugin({{2, 200}, {3, 80}, {14, 2}});
    // Three clicks use these answers in turn: a valid plugin, a file the fake does not know as
    // one, and then nothing, which is a cancel.
    rig.dialogs.files = {QStringLiteral("/p/b.4SP"), QStringLiteral("/p/text.4SP")};
    rig.logic.Command1_Click();
    EXPECT_EQ(rig.values.text(O::txtSeiriPlgDir), QStringLiteral("/p/b.4SP"));
    EXPECT_EQ(rig.dialogs.lastTitle, QStringLiteral("プラグインの選択"));
    rig.logic.Command1_Click();
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    EXPECT_EQ(rig.prompter.shown[0].title, QStringLiteral("プラグインロードエラー"));
    EXPECT_EQ(rig.prompter.shown[0].text,
              QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
    EXPECT_EQ(rig.prompter.shown[0].icon, Prompter::Icon::Critical);
    // The path is stored only after the plugin has loaded, so the refused file does not replace
    // the working one.
    EXPECT_EQ(rig.values.text(O::txtSeiriPlgDir), QStringLiteral("/p/b.4SP"));
    // The refusal is not free of effects: the company list ends up empty, while the property list
    // still shows the six lines of b.
    EXPECT_TRUE(rig.panel.companies.isEmpty());
    EXPECT_EQ(rig.logic.pluginProperties().size(), 6);
    rig.logic.Command1_Click(); // cancelled: no message
    EXPECT_EQ(rig.prompter.shown.size(), 1u);

    // Puts a name in the list so that the next check can tell a list left alone from one that was
    // cleared.
    rig.panel.companies = {QStringLiteral("残る")};
    // Clearing empties the path, the properties and the comment, but not the company list or the
    // preview size, which stays at the 200 by 80 of b.
    rig.logic.Command11_Click();
    EXPECT_TRUE(rig.values.text(O::txtSeiriPlgDir).isEmpty());
    EXPECT_TRUE(rig.logic.pluginProperties().isEmpty());
    EXPECT_TRUE(rig.logic.pluginComment().isEmpty());
    EXPECT_EQ(rig.panel.companies, QStringList{"残る"});
    EXPECT_EQ(rig.panel.preview, QSize(200, 80));
}

// Pins the sequence of calls, not just their presence. The count is 3 leading calls, 40 cells, 2
// clocks, 8 display properties and the closing Option4_Click, 54 in all. So cell 1 is at index 3,
// clock 0 at 3 + 40 = 43, and the properties start at 45.
TEST(SetProp, PushesTheOptionsInItsOrder) {
    Rig rig;
    rig.targets.mode = 1;
    rig.values.setNumber(O::Check1, 0);
    rig.values.setNumber(O::Combo2, 5);
    SetProp(rig.values, rig.targets);
    const QStringList& l = rig.targets.log;
    ASSERT_EQ(l.size(), 3 + 40 + 2 + 8 + 1);
    EXPECT_EQ(l[0], QStringLiteral("labels 0"));
    EXPECT_EQ(l[1], QStringLiteral("SeirikenNumSet 5 0"));
    EXPECT_EQ(l[2], QStringLiteral("labelColour c0ffc0")) << "ON1's colour";
    // Colours are logged in hex with blue in the high byte and red in the low one. RGB(192, 255,
    // 192) reads the same both ways.
    EXPECT_EQ(l[3], QStringLiteral("cell 1 808080 969696 72d2f8"));
    EXPECT_EQ(l[43], QStringLiteral("clock 0 808080 969696 72d2f8"));
    EXPECT_EQ(l.mid(45, 8), (QStringList{"BackColor 808080", "ForeColor ffff", "FontMode -1",
                                         "FontBold 0", "TsugiwaMode -1", "TsugiwaColor ffff",
                                         "TsugiwaFontMode -1", "TsugiwaBold 0"}));
    // The 1 is the mode set on the targets above, not an option value.
    EXPECT_EQ(l.back(), QStringLiteral("Option4_Click 1"));
}

TEST(SettingsStore, AMissingFileIsSilentAndAFullFileComesBackWhole) {
    Rig rig;
    rig.store.LoadSettings();
    EXPECT_TRUE(rig.prompter.shown.empty());
    EXPECT_TRUE(rig.targets.log.isEmpty());

    // Everything differs from the first start, written by one run...
    rig.logic.setText(O::Text2_0, QStringLiteral("/データ/運賃"));
    rig.logic.set(O::Combo2, 7);
    rig.logic.set(O::Check1, 0);
    rig.logic.set(O::Command8_2, static_cast<qint32>(RGB(0, 200, 255)));
    rig.logic.custColors()[16] = 0x00ABCDEF;
    rig.targets.formats[40] = {2, 1, 1};
    rig.windows.ctrl = {1, 500, 3000, 1, 1, 1500, 3000};
    rig.windows.form = {150, 300};
    rig.store.SaveSettings();
    const QByteArray saved = rig.readFile();
    ASSERT_FALSE(saved.isEmpty());

    // ...and read by the next.
    Rig next;
    // QFile::copy does not overwrite, which is fine here because the new Rig's folder is still
    // empty.
    QFile::copy(rig.store.path(), next.store.path());
    next.store.LoadSettings();
    EXPECT_TRUE(next.prompter.shown.empty());
    EXPECT_EQ(next.values.text(O::Text2_0), QStringLiteral("/データ/運賃"));
    EXPECT_EQ(next.values.number(O::Combo2), 7);
    EXPECT_FALSE(next.logic.frame3Enabled());
    EXPECT_EQ(next.logic.custColors()[16], 0x00ABCDEF);
    EXPECT_EQ(next.targets.formats[40], (DegitCellInfo{2, 1, 1}));
    EXPECT_EQ(next.windows.form, (FormRecord{150, 300}));
    EXPECT_EQ(next.windows.log, (QStringList{"SetCtrlDataInfo", "SetFormInfo"}));
    EXPECT_EQ(next.targets.log.back(), QStringLiteral("Option4_Click 0")) << "SetProp ran last";
    // Command8_2 was saved as RGB(0, 200, 255) and shows up as ffc800, blue first. It proves that
    // the loaded colour reached the last cell and not only the option values.
    EXPECT_TRUE(next.targets.log.contains(QStringLiteral("cell 40 808080 969696 ffc800")));
    next.store.SaveSettings();
    // Saving again without a change must give the same bytes, which also covers fields that have
    // no check of their own above.
    EXPECT_EQ(next.readFile(), saved);
}

// An empty file is not a missing one: it loads as zeros. Those are applied step by step until one
// is refused with code 380, and what was applied before stays, as the zero colours and the empty
// date label show.
TEST(SettingsStore, AZeroByteFileStopsAtTheScrollSpeed) {
    Rig rig;
    rig.writeFile(QByteArray());
    rig.store.LoadSettings();
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    EXPECT_TRUE(rig.prompter.shown[0].text.startsWith(QStringLiteral("エラー Code:380\r\n内容:")));
    EXPECT_EQ(rig.prompter.shown[0].title, Prompter::appTitle());
    EXPECT_EQ(rig.values.colour(O::Command5_0), 0u);
    EXPECT_EQ(rig.values.colour(O::Command9_1), 0u);
    EXPECT_EQ(rig.values.number(O::Combo3), 0);
    EXPECT_EQ(rig.values.number(O::Option2_0), 0);
    EXPECT_EQ(rig.values.number(O::Option2_1), 0);
    EXPECT_TRUE(rig.values.text(O::Label10).isEmpty());
    EXPECT_EQ(rig.windows.ctrl.Left, 0) << "the panel went to the top left before the refusal";
    // The call is logged although the load failed in it; the options had all been accepted by
    // then.
    EXPECT_EQ(rig.windows.log, QStringList{"SetCtrlDataInfo"}) << "SetFormInfo did not run";
    // With Check1 at zero, SetProp would have logged exactly this line.
    EXPECT_FALSE(rig.targets.log.contains(QStringLiteral("labels 0"))) << "SetProp did not run";
}

TEST(SettingsStore, AListPositionPastItsListEndsTheLoad) {
    Rig rig;
    SettingsRecords r = firstStartRecords(rig);
    // Combo2 ends at 11, so 12 is the first position past its list. It is written straight into
    // the record because logic.set would throw.
    r.options.numbers[static_cast<int>(O::Combo2)] = 12;
    r.options.texts[static_cast<int>(O::Text2_0)] = QStringLiteral("/kept");
    r.options.numbers[static_cast<int>(O::Check3_0)] = 1; // after Combo2: never reached
    rig.writeFile(encodeSettings(r));
    rig.store.LoadSettings();
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    EXPECT_TRUE(rig.prompter.shown[0].text.startsWith(QStringLiteral("エラー Code:380\r\n内容:")));
    EXPECT_TRUE(rig.prompter.shown[0].text.contains(QStringLiteral("Combo2")));
    // The load does not roll back: the text comes before Combo2 and stays, Check3_0 comes after it
    // and is not applied, and the windows are not reached at all.
    EXPECT_EQ(rig.values.text(O::Text2_0), QStringLiteral("/kept"));
    EXPECT_EQ(rig.values.number(O::Check3_0), 0);
    EXPECT_TRUE(rig.windows.log.isEmpty());
}

TEST(SettingsStore, AFailedSaveShowsTheMessageAndKeepsTheOldFile) {
    Rig rig;
    rig.writeFile(QByteArrayLiteral("old bytes"));
    // Swaps the writer for one that fails, so the save error can be tested without a full disk.
    rig.writes = [](const QString& p, const QByteArray& b, QString* e) {
        return writeSettingsBytes(p, b, e, 10);
    };
    rig.store.SaveSettings();
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    EXPECT_TRUE(rig.prompter.shown[0].text.startsWith(QStringLiteral("エラー Code:75\r\n内容:")));
    EXPECT_EQ(rig.readFile(), QByteArrayLiteral("old bytes"));
}

TEST(SettingsStore, AFullDiskAtQuitIsSaidAndTheOldFileStays) {
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    Rig rig;
    // A store of its own on the small disk, with the default writer. The Rig's store writes to the
    // temporary folder and would not notice the full disk.
    SettingsStore store(disk.filePath(QStringLiteral("rid860.in4")), rig.logic, rig.targets,
                        rig.windows, rig.prompter);
    store.SaveSettings();
    QFile f(store.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray old = f.readAll();
    // Closed here because the same QFile is opened again after the failed save, and opening an
    // open file fails.
    f.close();
    ASSERT_TRUE(disk.fill());
    // Makes the new contents differ from the old, or the final comparison would pass even if the
    // file had been overwritten.
    rig.logic.set(O::Combo2, 7);
    store.SaveSettings();
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    EXPECT_EQ(
        rig.prompter.shown[0].text,
        QStringLiteral("エラー Code:75\r\n内容:%1 に書き込めません: ディスクの空きが足りません")
            .arg(store.path()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    // Nothing but the filler and the settings file may be left, so a failed save must not leave a
    // partial file behind.
    EXPECT_EQ(disk.names(), (QStringList{FullDisk::kFiller, "rid860.in4"}));
}

TEST(SettingsStore, ReadsOneFileAndWritesTheOtherWhenTheyDiffer) {
    Rig rig;
    const QString beside = rig.dir.filePath(QStringLiteral("beside.in4"));
    // The test does not create the config folder, so the save has to make it.
    const QString config = rig.dir.filePath(QStringLiteral("config/rid860.in4"));
    SettingsRecords r = firstStartRecords(rig);
    r.options.numbers[static_cast<int>(O::Combo2)] = 7;
    QFile f(beside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray installed = encodeSettings(r);
    f.write(installed);
    // Closing flushes the bytes; the store opens the file by its path and would otherwise find it
    // empty or short.
    f.close();
    SettingsPaths paths;
    paths.read = beside;
    paths.write = config;
    SettingsStore store(paths, rig.logic, rig.targets, rig.windows, rig.prompter);
    store.LoadSettings();
    EXPECT_EQ(rig.values.number(O::Combo2), 7);
    store.SaveSettings();
    EXPECT_TRUE(rig.prompter.shown.empty());
    QFile saved(config);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(decodeSettings(saved.readAll()).options.number(O::Combo2), 7);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), installed) << "the installed file is left as it was";
}

// Only a missing file is silent. One that is there and cannot be read (as
// root, only a folder or a FIFO cannot be) is said so, and the first-start
// values never replace it at quit.
TEST(SettingsStore, AFileThatCannotBeReadIsSaidSoAndNeverWritten) {
    const struct {
        const char* kind;
        std::function<bool(const QString&)> make;
        const char* why;
    } cases[] = {
        {"folder", [](const QString& p) { return QDir().mkdir(p); },
         "ファイルではなくフォルダーです"},
        {"fifo",
         [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         "ファイルではなく FIFO です"},
    };
    for (const auto& c : cases) {
        // A fresh Rig for each kind, since the store remembers a failed load and the path is
        // already taken by the previous case.
        Rig rig;
        ASSERT_TRUE(c.make(rig.store.path())) << c.kind;
        int writes = 0;
        // Counts the calls and reports success, so an attempt to save shows up as a count and not
        // as a second message.
        rig.writes = [&](const QString&, const QByteArray&, QString*) {
            ++writes;
            return true;
        };
        // Opening a FIFO for reading waits for a writer, and there is none here. The store has to
        // find out what the path is before it opens it, or this test would hang.
        rig.store.LoadSettings();
        ASSERT_EQ(rig.prompter.shown.size(), 1u) << c.kind;
        const QString& text = rig.prompter.shown[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("エラー Code:75\r\n内容:")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(rig.store.path())) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.why))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("書き換えません"))) << text.toStdString();
        rig.store.SaveSettings();
        EXPECT_EQ(writes, 0) << c.kind;
        EXPECT_EQ(rig.prompter.shown.size(), 1u) << c.kind << ": said once, at the start";
    }
    // A missing file is the first start: silent, and written at quit.
    Rig fresh;
    fresh.store.LoadSettings();
    fresh.store.SaveSettings();
    EXPECT_TRUE(fresh.prompter.shown.empty());
    EXPECT_FALSE(fresh.readFile().isEmpty());
}

// The built-in panel has to come first, followed by the same calls SetProp makes. Labels are on
// because Check1 starts at 1, and ffff is 00ffff without its leading zeros: no blue, full green
// and red.
TEST(SettingsStore, DefaultOptionsShowTheBuiltInPanelAndApplyTheOptions) {
    Rig rig;
    rig.store.SetDefaultOptions();
    ASSERT_FALSE(rig.targets.log.isEmpty());
    EXPECT_EQ(rig.targets.log.front(), QStringLiteral("builtInPanel"));
    EXPECT_TRUE(rig.targets.log.contains(QStringLiteral("labels 1")));
    EXPECT_TRUE(rig.targets.log.contains(QStringLiteral("BackColor 808080")));
    EXPECT_TRUE(rig.targets.log.contains(QStringLiteral("ForeColor ffff")));
}

} // namespace

/*
 * Validates and stores option values that come from clicks or a loaded record, and keeps the
 * enabled, shown and preview states that depend on them. Clicks that pick a value end in set or
 * setText, which drop unchanged values and pass real changes to react; react emits valueChanged
 * and switches the dependent states. SetOptionInfo replays a record through the same two setters,
 * so loading and clicking share one path. SetProp stands apart: it only reads the stored values
 * and pushes them into the display.
 */
#include "settings/OptionsLogic.h"

#include "companion/FareCells.h"
#include "companion/Prompter.h"

namespace {

using O = OptId;

constexpr std::array<O, 2> kText2Command = {O::Text2_0, O::Text2_1};
constexpr std::array<O, 3> kPanelText = {O::txtSelectPanel_0, O::txtSelectPanel_1,
                                         O::txtSelectPanel_2};

// Index 2 has no text option, so it yields Count_ just like an index outside 0..10. The caller has
// to test for Count_ before using the result as an id.
O soundText(int i) {
    static constexpr std::array<O, 11> k = {
        O::txtSelectSound_0, O::txtSelectSound_1, O::Count_,           O::txtSelectSound_3,
        O::txtSelectSound_4, O::txtSelectSound_5, O::txtSelectSound_6, O::txtSelectSound_7,
        O::txtSelectSound_8, O::txtSelectSound_9, O::txtSelectSound_10};
    return i >= 0 && i < 11 ? k[static_cast<size_t>(i)] : O::Count_;
}

// Relies on the buttons being adjacent in OptId: Command8_0 plus 2 is Command8_2. Inserting an
// entry between them would send a click to the wrong option.
O colourButton(O first, int i) {
    return static_cast<O>(static_cast<int>(first) + i);
}

// Builds a dialog filter: each part is ended by a NUL and one more NUL closes the list, so two
// parts give label, NUL, pattern, NUL, NUL. The parts must alternate between label and pattern.
QString pairs(std::initializer_list<const char*> parts) {
    QString f;
    for (const char* p : parts) {
        f += QString::fromUtf8(p);
        f += QChar(0);
    }
    f += QChar(0);
    return f;
}

QString capability(qint32 field) {
    return field == 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可");
}

} // namespace

// Holds references to the values and, inside Ports, to the services, so all of them must outlive
// this object.
OptionsLogic::OptionsLogic(OptionValues& values, Ports ports) : values_(values), ports_(ports) {
    // The enabled states start in step with the first-start values.
    frame3Enabled_ = values_.isChecked(O::Check1);
    refreshPreview();
}

QString OptionsLogic::soundFilter() {
    return pairs({"Waveサウンド(*.wav)", "*.wav", "MIDIサウンド(*.mid)", "*.mid"});
}
QString OptionsLogic::panelFilter() {
    // Every format the panel picture's loader reads is offered.
    return pairs({"ビットマップ(*.bmp)", "*.bmp", "GIF画像(*.gif)", "*.gif", "JPEG画像(*.jpg)",
                  "*.jpg", "PNG画像(*.png)", "*.png"});
}
QString OptionsLogic::pluginFilter() {
    return pairs({"整理券プラグイン(*.4SP)", "*.4SP"});
}

// The checks come before the store, so a refused value throws with the old one still in place and
// no signal sent.
void OptionsLogic::set(OptId id, qint32 value) {
    const OptionDef& d = optionDef(id);
    switch (d.kind) {
    case OptKind::Check:
        if (value != 0 && value != 1)
            throw SettingsError(SettingsError::kInvalidValue,
                                QStringLiteral("%1 の値 %2 は使えません")
                                    .arg(QLatin1StringView(d.name))
                                    .arg(value));
        break;
    case OptKind::ListPos:
        // -1 passes as "no item". With maxIndex 3 the values -1 to 3 are accepted, while -2 and 4
        // throw.
        if (value < -1 || value > d.maxIndex)
            throw SettingsError(SettingsError::kInvalidValue,
                                QStringLiteral("%1 の位置 %2 はリストにありません（-1～%3）")
                                    .arg(QLatin1StringView(d.name))
                                    .arg(value)
                                    .arg(d.maxIndex));
        break;
    case OptKind::Choice:
        // Any nonzero value selects, so 1 works like -1. select clears the rest of the group, yet
        // react runs for the newly selected member alone. A 0 goes on to the ordinary store below,
        // which can leave the group with no member selected.
        if (value != 0) {
            if (values_.isSelected(id))
                return;
            values_.select(id);
            react(id);
            return;
        }
        break;
    case OptKind::Colour:
    case OptKind::Text:
        break;
    }
    // react toggles some states, so it may run only for a real change. If Check1 were set from 1
    // to 1 and react still ran, frame3Enabled_ would flip to false while the box stays checked.
    if (values_.number(id) == value)
        return;
    values_.setNumber(id, value);
    react(id);
}

void OptionsLogic::setText(OptId id, const QString& text) {
    if (values_.text(id) == text)
        return;
    values_.setText(id, text);
    react(id);
}

// valueChanged goes out before the dependent states switch, so a directly connected slot still
// sees the old flags. stateChanged follows once they are new, and only for options that have a
// case here.
void OptionsLogic::react(OptId id) {
    emit valueChanged(id);
    bool state = true;
    switch (id) {
    case O::Check1:
        // Toggled, not followed: the frame swaps its state at every change.
        frame3Enabled_ = !frame3Enabled_;
        break;
    case O::Check3_0:
        // One box governs both Combo4(0) and Check3(4), so their flags must flip together.
        combo4Enabled_[0] = !combo4Enabled_[0];
        check3_4Enabled_ = !check3_4Enabled_;
        break;
    case O::Check3_1:
        combo4Enabled_[1] = !combo4Enabled_[1];
        break;
    case O::Check3_2:
        combo4Enabled_[2] = !combo4Enabled_[2];
        break;
    case O::Check3_3:
        combo4Enabled_[3] = !combo4Enabled_[3];
        combo4Enabled_[4] = !combo4Enabled_[4];
        break;
    case O::Option3_0:
    case O::Option3_1:
    case O::Option3_2:
    case O::Option3_3:
    case O::Option3_4:
    case O::Option3_5:
    case O::Option3_6:
    case O::Option3_7:
        // Computed from the group instead of toggled, so it does not matter which member changed
        // or how often: the frames are hidden only while Option3_0 is selected.
        panelFramesShown_ = !values_.isSelected(O::Option3_0);
        break;
    case O::chkUseSeiriPrev:
        ticketFramesShown_ = values_.isChecked(O::chkUseSeiriPrev);
        break;
    default:
        state = false;
    }
    if (state)
        emit stateChanged();
}

// preview_ is a copy of the three colours and react does not refresh it. Code that changes a
// Command8 colour has to call this afterwards, as Command8_Click and SetOptionInfo do.
void OptionsLogic::refreshPreview() {
    preview_ = {values_.colour(O::Command8_0), values_.colour(O::Command8_1),
                values_.colour(O::Command8_2)};
}

// An index outside 0..5 leaves the current page in front and sends no signal.
void OptionsLogic::Option1_Click(int page) {
    if (page < 0 || page > 5)
        return;
    page_ = page;
    emit stateChanged();
}

void OptionsLogic::Option5_Click(int subPage) {
    if (subPage < 0 || subPage > 1)
        return;
    soundSubPage_ = subPage;
    emit stateChanged();
}

void OptionsLogic::Command3_Click(int i) {
    if (i < 0 || i > 1)
        return;
    const QString folder =
        ports_.dialogs.chooseFolder(QStringLiteral("フォルダーを選択してください"));
    // An empty result keeps the old folder; the file choosers below treat it the same way.
    if (!folder.isEmpty())
        setText(kText2Command[static_cast<size_t>(i)], folder);
}

void OptionsLogic::Command10_Click(int i) {
    if (i < 0 || i > 1)
        return;
    ports_.dialogs.openFolder(values_.text(kText2Command[static_cast<size_t>(i)]));
}

void OptionsLogic::cmdSelectSound_Click(int i) {
    const O id = soundText(i);
    if (id == O::Count_)
        return;
    const QString file = ports_.dialogs.chooseFile(soundFilter(), QStringLiteral("サウンドの選択"));
    if (!file.isEmpty())
        setText(id, file);
}

// c takes the button's present colour into the chooser and brings the picked one back. Picking the
// same colour again ends in set without a reaction.
void OptionsLogic::GetBtnColor(OptId button) {
    ColorRef c = values_.colour(button);
    if (ports_.dialogs.chooseColour(c, cust_))
        set(button, static_cast<qint32>(c));
}

void OptionsLogic::Command5_Click(int i) {
    if (i >= 0 && i < 3)
        GetBtnColor(colourButton(O::Command5_0, i));
}

void OptionsLogic::Command9_Click(int i) {
    // Listed one by one because Command9_2 does not follow Command9_1 in OptId: Command9_0 plus 2
    // would be Combo3.
    static constexpr std::array<O, 3> k = {O::Command9_0, O::Command9_1, O::Command9_2};
    if (i >= 0 && i < 3)
        GetBtnColor(k[static_cast<size_t>(i)]);
}

void OptionsLogic::Command8_Click(int i) {
    if (i < 0 || i > 2)
        return;
    GetBtnColor(colourButton(O::Command8_0, i));
    // Also after a cancel: the preview always shows the three buttons.
    refreshPreview();
    emit stateChanged();
}

void OptionsLogic::Command6_Click(int i) {
    if (i < 0 || i > 2)
        return;
    const QString file =
        ports_.dialogs.chooseFile(panelFilter(), QStringLiteral("パネル画像の選択"));
    if (!file.isEmpty())
        setText(kPanelText[static_cast<size_t>(i)], file);
}

void OptionsLogic::Command1_Click() {
    const QString file =
        ports_.dialogs.chooseFile(pluginFilter(), QStringLiteral("プラグインの選択"));
    if (file.isEmpty())
        return;
    // SetPlgin fills the company list only when field 14 is positive, so without this a plugin
    // lacking companies would leave the earlier plugin's list on the panel.
    ports_.ticketPanel.ClearCompanies();
    // The path is stored only once the plugin is accepted; a rejected file leaves the option as it
    // was.
    if (SetPlgin(file) != 0) {
        setText(O::txtSeiriPlgDir, file);
        return;
    }
    ports_.prompter.ask(QStringLiteral("プラグインロードエラー"),
                        QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
                        Prompter::Buttons::Ok, Prompter::Icon::Critical);
}

void OptionsLogic::Command11_Click() {
    setText(O::txtSeiriPlgDir, QString());
    pluginProperties_.clear();
    pluginComment_.clear();
    // setText reports the path alone, so the emptied property list and comment need this signal.
    emit stateChanged();
}

void OptionsLogic::Command7_Click() {
    int y = 0, m = 0, d = 0;
    if (!ports_.dialogs.chooseDate(y, m, d))
        return;
    // Month and day are padded to two digits, so 2024, 3, 5 becomes "2024/03/05", the same shape
    // formatFixedDate produces.
    setText(O::Label10, QStringLiteral("%1/%2/%3")
                            .arg(y)
                            .arg(m, 2, 10, QLatin1Char('0'))
                            .arg(d, 2, 10, QLatin1Char('0')));
}

// Nothing is written before GetPlgInfo accepts the file, which is why a failed call keeps the
// earlier plugin's state. The path option is not stored here; that is left to the callers.
int OptionsLogic::SetPlgin(const QString& path) {
    if (path.isEmpty())
        return 0;
    PlginInfo info;
    if (!ports_.plugins.GetPlgInfo(path, info))
        return 0;
    pluginComment_ = ports_.plugins.PlgComment(path);
    QStringList l;
    l << QStringLiteral("日付の印字 ") + capability(info.field(4))
      << QStringLiteral("時刻の印字 ") + capability(info.field(5))
      << QStringLiteral("系統番号の印字 ") + capability(info.field(6))
      << QStringLiteral("停名の印字 ") + capability(info.field(7))
      << QStringLiteral("バーコード印字 ") + capability(info.field(8));
    // Four barcode rows are added when field 8 is 1, giving a list of ten rows instead of six.
    if (info.field(8) == 1) {
        l << QStringLiteral("バーコード本数 ---> %1").arg(info.field(9))
          << QStringLiteral("バーコード系統方式 ") +
                 (info.field(11) == 1 ? QStringLiteral("---> 連番式")
                                      : QStringLiteral("---> 系統番号＋往復フラグ"))
          << QStringLiteral("設定可能な系統範囲 ---> 1 ～ %1").arg(info.field(10))
          << QStringLiteral("停留所認識範囲 ---> %1 ～ %2").arg(info.field(12)).arg(info.field(13));
    }
    l << QStringLiteral("社名切り替え:") +
             (info.field(14) > 0 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可"));
    pluginProperties_ = l;
    ports_.ticketPanel.SetPreviewSize(info.field(2), info.field(3));
    if (info.field(14) > 0)
        ports_.ticketPanel.SetCompanies(ports_.plugins.CorpNames(path));
    emit stateChanged();
    return 1;
}

// In a radio group the member stored nonzero ends up selected wherever it stands in the order,
// because zeros only clear. If two were nonzero, the later one set here would win.
void OptionsLogic::SetOptionInfo(const OptionRecord& r, OptionTargetsPort& targets) {
    const auto num = [&](O id) { set(id, r.number(id)); };
    const auto txt = [&](O id) { setText(id, r.text(id)); };
    txt(O::Text2_0);
    txt(O::Text2_1);
    num(O::Check1);
    num(O::Command5_0);
    num(O::Command5_1);
    num(O::Command5_2);
    num(O::Combo2);
    num(O::Check2);
    for (O id : {O::Option3_0, O::Option3_1, O::Option3_7, O::Option3_6, O::Option3_3, O::Option3_2,
                 O::Option3_4, O::Option3_5})
        num(id);
    for (O id : kPanelText)
        txt(id);
    // The mode is the display's present one, not a field of r; Option4_0 to Option4_2 are set
    // further down and play no part in this call.
    targets.Option4_Click(targets.backlightMode());
    num(O::Command8_0);
    num(O::Command8_1);
    num(O::Command8_2);
    for (O id : {O::Check3_0, O::Combo4_0, O::Check3_4, O::Check3_1, O::Combo4_1, O::Check3_2,
                 O::Combo4_2, O::Check3_3, O::Combo4_4, O::Combo4_3})
        num(id);
    refreshPreview();
    emit stateChanged();
    for (O id : {O::Command9_0, O::Command9_1, O::Combo3, O::Check4, O::Combo6, O::Command9_2,
                 O::Combo5, O::Check5})
        num(id);
    txt(O::txtSelectSound_0);
    txt(O::txtSelectSound_1);
    // This order differs from the stored one without changing what is read, since r is looked up
    // by id.
    for (O id : {O::Option6_0, O::Option6_1, O::Option2_0, O::Option2_1})
        num(id);
    txt(O::txtSelectSound_7);
    num(O::Combo1);
    for (O id : {O::txtSelectSound_8, O::txtSelectSound_9, O::txtSelectSound_10})
        txt(id);
    for (O id : {O::Option7_0, O::Option7_1, O::Option2_2, O::Option2_3})
        num(id);
    for (O id :
         {O::txtSelectSound_3, O::txtSelectSound_4, O::txtSelectSound_5, O::txtSelectSound_6})
        txt(id);
    num(O::chkUseSeiriPrev);
    txt(O::txtSeiriPlgDir);
    for (O id : {O::Option4_0, O::Option4_1, O::Option4_2})
        num(id);
    txt(O::Label10);
    // Storing the path does not load the plugin, as react has no case for it, so the load is
    // explicit. The result is dropped: a refused plugin keeps its path in the option.
    SetPlgin(values_.text(O::txtSeiriPlgDir));
}

void SetProp(const OptionValues& v, OptionTargetsPort& t) {
    t.setLabelsVisible(v.isChecked(O::Check1));
    t.SeirikenNumSet(v.number(O::Combo2), v.number(O::Check2));
    // Black remains when the mode is none of 0, 1 and 2; mode 1, for example, replaces it with
    // Command5_1.
    ColorRef label = RGB(0, 0, 0);
    const int mode = t.backlightMode();
    if (mode == 0)
        label = v.colour(O::Command5_0);
    if (mode == 1)
        label = v.colour(O::Command5_1);
    if (mode == 2)
        label = v.colour(O::Command5_2);
    t.setLabelColour(label);
    const ColorRef back = v.colour(O::Command8_0);
    const ColorRef base = v.colour(O::Command8_1);
    const ColorRef lit = v.colour(O::Command8_2);
    // Cells are numbered from 1, so the last index is kFareCells itself, while the clock loop
    // below counts from 0.
    for (int i = 1; i <= kFareCells; ++i)
        t.setCellColours(i, back, base, lit);
    for (int i = 0; i <= 1; ++i)
        t.setClockColours(i, back, base, lit);
    t.setStopNameBackColor(v.colour(O::Command9_0));
    t.setStopNameForeColor(v.colour(O::Command9_1));
    t.setStopNameFontMode(v.number(O::Combo3));
    t.setStopNameFontBold(v.number(O::Check4) == 1);
    t.setTsugiwaMode(v.number(O::Combo6));
    t.setTsugiwaColor(v.colour(O::Command9_2));
    t.setTsugiwaFontMode(v.number(O::Combo5));
    t.setTsugiwaBold(v.number(O::Check5) == 1);
    // mode was read once above, so the label colour and this last call refer to the same backlight
    // mode.
    t.Option4_Click(mode);
}

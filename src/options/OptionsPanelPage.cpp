/*
 * Builds the ticket-number frame on the left and the panel frame on the right, the latter with
 * three like picture frames laid out from a table. Clicks on colour buttons and file choosers go
 * to the logic with the index of the button, and the bound controls show the resulting values
 * themselves. The page keeps pointers to the frames alone, because refreshState() switches whole
 * frames and Qt passes a frame's disabled or hidden state on to its children.
 */
#include "options/OptionsPanelPage.h"

#include "companion/FareCells.h"

#include <QLabel>

using namespace OptionsLayout;
using O = OptId;

namespace {

// Label mode items of Combo2: the words of label 1, the first numbers and
// the number the last label shows: the cell count where each label shows its
// own place, one less where the numbers start one lower (0, or 1 after words).
QStringList labelModes() {
    // With "0,1,2..." label 1 shows 0, so label n shows n - 1 and the last one kOneLess. With a
    // word and then "2,3..." label 2 shows 2, so label n shows n and the last one kAll. A word
    // followed by "1,2..." again runs one behind.
    constexpr int kAll = kFareCells, kOneLess = kFareCells - 1;
    static const struct {
        const char* text;
        int n;
    } kModes[12] = {{"1,2,3...", kAll},
                    {"0,1,2...", kOneLess},
                    {"「なし」、1,2...", kOneLess},
                    {"「なし」、2,3...", kAll},
                    {"「無券」、1,2...", kOneLess},
                    {"「無券」、2,3...", kAll},
                    {"「券なし」、1,2...", kOneLess},
                    {"「券なし」、2,3...", kAll},
                    {"「券無し」、1,2...", kOneLess},
                    {"「券無し」、2,3...", kAll},
                    {"(無地)、1,2...", kOneLess},
                    {"(無地)、2,3...", kAll}};
    QStringList items;
    // The list position is what the option holds, so a row's place in kModes is its meaning:
    // reordering rows would change what a stored value selects. Only row 0 gets the suffix that
    // marks it as the default.
    for (int i = 0; i < 12; ++i)
        items << QString::fromUtf8(kModes[i].text) + QLatin1Char(' ') +
                     QString::number(kModes[i].n) +
                     (i == 0 ? QStringLiteral(" （既定の表示）") : QString());
    return items;
}

// One of the three picture frames Frame6(i): built in or a user panel.
struct PanelFrame {
    // The frame's box is in Frame4's coordinates; the rest is relative to the frame itself: b for
    // the built-in radio, u for the user panel radio, t for the path's edit box, c for the
    // chooser. Heights the rows share, and the chooser's width, are given where the controls are
    // made.
    const char* frame;
    const char* title;
    O builtIn, user, text;
    const char* chooser;
    int fx, fy, fw, fh, bx, by, bw, ux, uy, uw, tx, ty, tw, cx, cy;
};

// Values are matched to the members by position alone. The option numbers follow no pattern: the
// built-in choice has the higher number in rows 0 and 1 (7 over 6, 3 over 2) but the lower one in
// row 2 (4 under 5), so take care when editing a row.
const PanelFrame kPanels[3] = {{"Frame6(0)",
                                "バックライトOFF時の画像：",
                                O::Option3_7,
                                O::Option3_6,
                                O::txtSelectPanel_0,
                                "Command6(0)",
                                10,
                                56,
                                261,
                                59,
                                15,
                                15,
                                68,
                                109,
                                15,
                                104,
                                7,
                                32,
                                215,
                                227,
                                31},
                               {"Frame6(1)",
                                "ON1の画像：",
                                O::Option3_3,
                                O::Option3_2,
                                O::txtSelectPanel_1,
                                "Command6(1)",
                                10,
                                121,
                                261,
                                63,
                                16,
                                18,
                                52,
                                110,
                                18,
                                104,
                                7,
                                34,
                                217,
                                228,
                                33},
                               {"Frame6(2)",
                                "ON2の画像：",
                                O::Option3_4,
                                O::Option3_5,
                                O::txtSelectPanel_2,
                                "Command6(2)",
                                10,
                                192,
                                262,
                                60,
                                17,
                                16,
                                52,
                                110,
                                15,
                                125,
                                7,
                                32,
                                216,
                                227,
                                32}};

} // namespace

OptionsPanelPage::OptionsPanelPage(OptionsLogic& logic, QWidget* parent)
    : OptionsPage(logic, 1, QStringLiteral("パネルと整理券番号表示"), parent) {
    Frame3_ = frame(this, "Frame3", "", 9, 20, 233, 259);
    // The box lies over Frame3's top edge but is a child of the page, not of the frame. Inside the
    // frame it would be disabled along with it whenever refreshState() turns Frame3 off.
    check(logic_, this, O::Check1, "整理券番号自動表示機能を使用", 19, 21, 189, 14)->raise();
    QWidget* f3 = Frame3_;
    label(f3, "Label15",
          "※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。", 7,
          20, 217, 38);
    label(f3, "Label4(1)", "整理券番号のバックライトカラー(文字色)", 10, 66, 210, 17);
    label(f3, "Label4(2)", "OFF：", 17, 84, 32, 17);
    auto* off = colour(logic_, f3, O::Command5_0, 11, 97, 64, 18);
    label(f3, "Label4(3)", "ON1：", 83, 85, 32, 17);
    auto* on1 = colour(logic_, f3, O::Command5_1, 81, 97, 64, 18);
    label(f3, "Label4(4)", "ON2：", 154, 85, 32, 17);
    auto* on2 = colour(logic_, f3, O::Command5_2, 150, 97, 64, 18);
    // The array order gives Command5_Click its index: 0 for OFF, 1 for ON1, 2 for ON2.
    const QPushButton* colours[3] = {off, on1, on2};
    for (int i = 0; i < 3; ++i)
        connect(colours[i], &QPushButton::clicked, this, [this, i] { logic_.Command5_Click(i); });
    label(f3, "Label4(5)", "整理券番号表示設定", 7, 123, 131, 15);
    combo(logic_, f3, O::Combo2, labelModes(), 9, 142, 218, 20);
    check(logic_, f3, O::Check2, "数字が1桁の番号は頭に0を付け足す", 11, 178, 214, 14);
    auto* f4 = frame(this, "Frame4", "本体パネル", 248, 19, 279, 260);
    radio(logic_, f4, O::Option3_0, "内蔵しているパネルを自動で割り当てる", 14, 15, 228, 13);
    radio(logic_, f4, O::Option3_1, "個別に設定する", 14, 34, 104, 13);
    for (int i = 0; i < 3; ++i) {
        const PanelFrame& k = kPanels[i];
        auto* f6 = frame(f4, k.frame, k.title, k.fx, k.fy, k.fw, k.fh);
        radio(logic_, f6, k.builtIn, "内蔵", k.bx, k.by, k.bw, 13);
        radio(logic_, f6, k.user, "ユーザーパネル", k.ux, k.uy, k.uw, 13);
        edit(logic_, f6, k.text, k.tx, k.ty, k.tw, 19);
        auto* c = button(f6, k.chooser, "...", k.cx, k.cy, 28, 20);
        // The lambda copies i, since it runs long after the loop has ended; the same i picks the
        // table row, the logic's chooser and the place in Frame6_.
        connect(c, &QPushButton::clicked, this, [this, i] { logic_.Command6_Click(i); });
        Frame6_[static_cast<size_t>(i)] = f6;
    }
    // An empty yellow strip behind the first line of the note below. The note is created after it
    // and so stacks above it; made in the other order, the strip would cover the text.
    auto* strip = label(this, "Label12", "", 28, 287, 336, 13);
    strip->setStyleSheet(QStringLiteral("background-color:rgb(255,255,0);"));
    label(
        this, "Label5(1)",
        "※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た"
        "部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表示され、余白部分はグレー"
        "に"
        "なりますのでご注意ください。",
        18, 288, 498, 35);
}

// Sets states only, and can be called any number of times. Frame3 is greyed but stays in view,
// while the picture frames are both disabled and hidden when the logic does not want them shown.
void OptionsPanelPage::refreshState() {
    Frame3_->setEnabled(logic_.frame3Enabled());
    for (QGroupBox* f : Frame6_) {
        f->setEnabled(logic_.panelFramesShown());
        f->setVisible(logic_.panelFramesShown());
    }
}

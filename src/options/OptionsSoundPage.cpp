/*
 * Builds two general sound rows, then two sub-pages that share one box, and connects every file
 * chooser at the end. A local helper makes each edit box together with its chooser and records the
 * chooser's number, which is what the logic receives on a click. The logic holds which sub-page is
 * in front; refreshState() presses the matching button and shows the matching frame.
 */
#include "options/OptionsSoundPage.h"

#include "companion/FareCells.h"

#include <QLabel>

using namespace OptionsLayout;
using O = OptId;

namespace {

// A sound file's box and its chooser cmdSelectSound(i).
struct SoundFile {
    // The option holds the file name; i names the button and is the argument of
    // cmdSelectSound_Click, so the two must carry the same number.
    O option;
    int i;
};

} // namespace

OptionsSoundPage::OptionsSoundPage(OptionsLogic& logic, QWidget* parent)
    : OptionsPage(
          logic, 4,
          QStringLiteral("サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"),
          parent) {
    std::vector<std::pair<QPushButton*, int>> choosers;
    auto sound = [&](QWidget* p, SoundFile f, int ex, int ey, int ew, int bx, int by) {
        edit(logic_, p, f.option, ex, ey, ew, 19);
        // The bytes are kept in a local because button() takes a plain pointer, which must stay
        // valid during the call.
        const QByteArray name = QStringLiteral("cmdSelectSound(%1)").arg(f.i).toUtf8();
        choosers.emplace_back(button(p, name.constData(), "...", bx, by, 29, 22), f.i);
    };
    label(this, "Label1(0)", "系統設定時のサウンド：", 15, 21, 121, 18);
    sound(this, {O::txtSelectSound_0, 0}, 138, 19, 359, 500, 18);
    label(this, "Label1(1)", "リセット時のサウンド：", 17, 48, 121, 18);
    sound(this, {O::txtSelectSound_1, 1}, 138, 45, 359, 500, 44);
    // The index is the sub-page number, not the screen order: button 1 stands left of button 0.
    Option5_[1] = pageButton(this, "Option5(1)", QStringLiteral("送り・戻し時のサウンド..."), 14,
                             72, 177, 25);
    Option5_[0] =
        pageButton(this, "Option5(0)", QStringLiteral("放送前のサウンド..."), 191, 72, 177, 25);
    for (int i = 0; i < 2; ++i)
        connect(Option5_[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] {
            // The logic changes the sub-page first, then refreshState() sets both buttons from it,
            // so clicking the button already pressed does not leave it up.
            logic_.Option5_Click(i);
            refreshState();
        });
    label(this, "Label1(7)",
          "「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご"
          "了承"
          "ください。",
          17, 300, 416, 30);
    auto* s1 = frame(this, "Frame2(1)", "送り・戻し時のサウンド", 12, 102, 515, 195);
    auto* s0 =
        frame(this, "Frame2(0)",
              "放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。",
              12, 102, 515, 195);
    // Ordered by sub-page number although s1 is built first, so that Frame2_[i] belongs to
    // Option5_[i].
    Frame2_ = {s0, s1};

    auto* f8 = frame(s1, "Frame8", "再生方法", 11, 15, 492, 44);
    radio(logic_, f8, O::Option6_0, "同期再生(サウンドが完全に再生された後で運賃切り替え)", 12, 14,
          246, 27);
    radio(logic_, f8, O::Option6_1, "非同期再生(サウンドを再生しながら運賃切り替え)", 271, 14, 208,
          26);
    radio(logic_, s1, O::Option2_0, "常に右記のサウンドを鳴らす", 11, 68, 168, 14);
    sound(s1, {O::txtSelectSound_7, 7}, 175, 63, 305, 482, 62);
    radio(logic_, s1, O::Option2_1,
          "運賃データ(*.hy3)"
          "の特定の列のデータから判断して、以下の指定したサウンドを鳴らす（指定した列"
          "のデータの内容が1～3以外の場合はサウンドは鳴りません）",
          11, 85, 489, 30);
    auto* l12 = label(s1, "Label1(2)", "", 11, 120, 88, 65);
    // Its sentence reads around Combo1: the first words above the list, "列目"
    // right of it, the rest below.
    l12->setText(QStringLiteral("運賃データの\n\n　　　　　　列目\n\nのデータが、"));
    // Only the written line breaks may split the text; a wrapped line would shift "列目" away from
    // the list, which covers y 141 to 160.
    l12->setWordWrap(false);
    combo(logic_, s1, O::Combo1, numbers(kFareColumns), 16, 141, 56, 20);
    label(s1, "Label1(3)", "「1」の場合", 107, 121, 58, 18);
    // Sounds 8 to 10 belong to the values 1 to 3 and sound 7 to the fixed choice; the other
    // sub-page has 4 to 6 and 3 in the same roles.
    sound(s1, {O::txtSelectSound_8, 8}, 167, 118, 309, 479, 117);
    label(s1, "Label1(4)", "「2」の場合", 107, 146, 57, 18);
    sound(s1, {O::txtSelectSound_9, 9}, 167, 143, 309, 479, 143);
    label(s1, "Label1(5)", "「3」の場合", 107, 170, 59, 18);
    sound(s1, {O::txtSelectSound_10, 10}, 168, 168, 308, 479, 168);

    auto* f9 = frame(s0, "Frame9", "再生方法", 17, 16, 486, 48);
    radio(logic_, f9, O::Option7_0, "同期再生(サウンドが完全に再生された後で放送開始)", 13, 15, 240,
          27);
    radio(logic_, f9, O::Option7_1, "非同期再生(サウンドを再生しながら放送開始)", 267, 15, 209, 28);
    radio(logic_, s0, O::Option2_2, "常に右記のサウンドを鳴らす", 8, 73, 168, 14);
    sound(s0, {O::txtSelectSound_3, 3}, 172, 68, 305, 479, 67);
    radio(logic_, s0, O::Option2_3,
          "放送データ(*.Tp.csv)"
          "内のフラグから判断して、以下の指定したサウンドを鳴らす（フラグの内容が1～3"
          "以外の場合はサウンドは鳴りません）",
          8, 93, 494, 25);
    label(s0, "Label1(9)", "「1」の場合", 7, 127, 61, 18);
    sound(s0, {O::txtSelectSound_4, 4}, 67, 123, 409, 479, 120);
    label(s0, "Label1(10)", "「2」の場合", 7, 149, 57, 18);
    sound(s0, {O::txtSelectSound_5, 5}, 67, 145, 409, 479, 143);
    label(s0, "Label1(11)", "「3」の場合", 7, 171, 59, 18);
    sound(s0, {O::txtSelectSound_6, 6}, 67, 168, 409, 479, 166);

    // The init capture copies the number: a structured binding cannot be captured by name in
    // C++17, and choosers is gone when a click arrives.
    for (const auto& [b, i] : choosers)
        connect(b, &QPushButton::clicked, this, [this, i = i] { logic_.cmdSelectSound_Click(i); });
}

// Any sub-page other than 0 or 1 would leave both buttons up and both frames hidden.
void OptionsSoundPage::refreshState() {
    for (int i = 0; i < 2; ++i) {
        Option5_[static_cast<size_t>(i)]->setChecked(i == logic_.soundSubPage());
        Frame2_[static_cast<size_t>(i)]->setVisible(i == logic_.soundSubPage());
    }
}

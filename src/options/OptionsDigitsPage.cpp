/*
 * Builds the page in one pass: first the colour buttons with an empty host for the preview digit,
 * then the check boxes whose captions run around lists. Each control binds itself to its option
 * through OptionsLogic, so the page keeps pointers just to what it must reach again: the host, the
 * lists and Check3_4_. Once built, refreshState() copies the logic's enabled states onto the lists
 * and Check3_4_; their values come from the controls' own refresh().
 */
#include "options/OptionsDigitsPage.h"

#include "companion/FareCells.h"

using namespace OptionsLayout;
using O = OptId;

OptionsDigitsPage::OptionsDigitsPage(OptionsLogic& logic, QWidget* parent)
    : OptionsPage(logic, 2, QStringLiteral("デジタル部品と情報用数字"), parent) {
    auto* f50 = frame(this, "Frame5(0)",
                      "デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）",
                      10, 19, 514, 55);
    label(f50, "Label6(0)", "背景色：", 5, 30, 45, 15);
    auto* back = colour(logic_, f50, O::Command8_0, 47, 26, 65, 19);
    label(f50, "Label6(1)", "未発光時の文字色：", 116, 31, 105, 15);
    auto* unlit = colour(logic_, f50, O::Command8_1, 218, 25, 65, 19);
    label(f50, "Label6(2)", "発光時の文字色：", 289, 31, 92, 15);
    auto* lit = colour(logic_, f50, O::Command8_2, 380, 27, 65, 19);
    // The array order is the index handed to Command8_Click: 0 background, 1 unlit, 2 lit.
    const QPushButton* colours[3] = {back, unlit, lit};
    for (int i = 0; i < 3; ++i)
        connect(colours[i], &QPushButton::clicked, this, [this, i] { logic_.Command8_Click(i); });
    label(f50, "Label6(3)", "プレビュー", 452, 11, 57, 15);
    previewHost_ = place(new QWidget(f50), "K_Degit1Host", 453, 26, 52, 20);

    auto* f51 = frame(this, "Frame5(1)", "情報用数字の設定", 10, 83, 517, 204);
    const QStringList cells = numbers(kFareCells);
    auto* c30 =
        check(logic_, f51, O::Check3_0,
              "停留所の順番（区間・個数）を、　　　　　　  コマ目に表示する。", 19, 29, 340, 19);
    Combo4_[0] = combo(logic_, f51, O::Combo4_0, cells, 191, 27, 55, 20);
    c30->overlays = {Combo4_[0]};
    Check3_4_ = check(logic_, f51, O::Check3_4, "0から数える", 373, 30, 83, 19);
    auto* c31 = check(logic_, f51, O::Check3_1, "整理券番号を、  　　　　　　コマ目に表示する。",
                      19, 61, 294, 19);
    Combo4_[1] = combo(logic_, f51, O::Combo4_1, cells, 113, 60, 55, 20);
    c31->overlays = {Combo4_[1]};
    auto* c32 = check(logic_, f51, O::Check3_2, "系統番号を、  　　　　　　コマ目に表示する。", 19,
                      92, 294, 19);
    Combo4_[2] = combo(logic_, f51, O::Combo4_2, cells, 102, 92, 55, 20);
    c32->overlays = {Combo4_[2]};
    auto* c33 = check(logic_, f51, O::Check3_3,
                      "データの　　　  　　　　　列目の値を、  　　　　　　コマ目に表示する。", 19,
                      126, 361, 19);
    Combo4_[4] = combo(logic_, f51, O::Combo4_4, numbers(kFareColumns), 94, 125, 55, 20);
    Combo4_[3] = combo(logic_, f51, O::Combo4_3, cells, 218, 124, 55, 20);
    // Overlays go in screen order, not index order: Combo4_[4] stands at x 94 and Combo4_[3] at x
    // 218.
    c33->overlays = {Combo4_[4], Combo4_[3]};
    // Where this face runs wider than the boxes were drawn for, the lists
    // move right along their line so that no word hides under them.
    for (CaptionCheck* c : {static_cast<CaptionCheck*>(c30), static_cast<CaptionCheck*>(c31),
                            static_cast<CaptionCheck*>(c32), static_cast<CaptionCheck*>(c33)})
        layoutAroundOverlays(c, 510);
    // This must follow the widening above. Unwidened, c30 ends at 19 + 340 - 1 = 358 and Check3_4_
    // stays at 373; were c30 to end at 380, Check3_4_ would move to 384.
    if (Check3_4_->x() <= c30->geometry().right())
        Check3_4_->move(c30->geometry().right() + 4, Check3_4_->y());
    label(
        f51, "Label7",
        "デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。また、"
        "これら情報用数字は運賃の表示よりも優先されます。",
        18, 167, 455, 26);
}

void OptionsDigitsPage::refreshState() {
    // Here i is the option's number, Combo4_0 to Combo4_4, wherever the list stands on the line.
    for (int i = 0; i < 5; ++i)
        Combo4_[static_cast<size_t>(i)]->setEnabled(logic_.combo4Enabled(i));
    Check3_4_->setEnabled(logic_.check3_4Enabled());
}

/*
 * Builds the page for the look of the stop name and of the "次は" before it, one frame for each. The
 * option controls show their own values, and clicks on the three colour buttons go to the logic
 * with an index. No logic state enables or hides anything here, so the page keeps the empty
 * refreshState() of its base.
 */
#include "options/OptionsStopNamePage.h"

using namespace OptionsLayout;
using O = OptId;

namespace {

// Turns UTF-8 literals into list items in the given order. The position of an item is the option's
// value, so reordering texts changes the meaning of stored settings.
QStringList items(std::initializer_list<const char*> texts) {
    QStringList l;
    for (const char* t : texts)
        l << QString::fromUtf8(t);
    return l;
}

} // namespace

OptionsStopNamePage::OptionsStopNamePage(OptionsLogic& logic, QWidget* parent)
    : OptionsPage(logic, 3, QStringLiteral("停名の設定"), parent) {
    auto* f11 = frame(this, "Frame11", "停名部分の設定", 22, 24, 498, 120);
    label(f11, "Label8(0)", "背景色：", 33, 22, 48, 16);
    auto* back = colour(logic_, f11, O::Command9_0, 77, 18, 85, 20);
    label(f11, "Label8(1)", "文字色：", 174, 21, 48, 16);
    auto* fore = colour(logic_, f11, O::Command9_1, 219, 17, 85, 20);
    label(f11, "Label9", "フォントオプション：", 35, 62, 95, 17);
    // Five items for the positions 0 to 4. The catalogue starts this option at -1, which is no
    // item, as it does for Combo6 and Combo5 below.
    combo(logic_, f11, O::Combo3,
          items({"ゴシック体", "明朝体", "漢字はゴシック、それ以外は明朝",
                 "漢字は明朝、それ以外はゴシック", "英数字はゴシック、それ以外は明朝"}),
          137, 59, 251, 20);
    check(logic_, f11, O::Check4, "太字（表示の不具合はサポート対象外）", 145, 88, 240, 14);
    auto* f12 = frame(this, "Frame12", "「次は」の表示設定(データの最初は「次は」は表示されません)",
                      22, 158, 499, 136);
    label(f12, "Label17", "「次は」表示オプション：", 22, 22, 120, 17);
    combo(logic_, f12, O::Combo6,
          items({"「次は」表示なし", "「次は」を表示（「は」が小さい）",
                 "「次は」を表示（同じ大きさ）"}),
          144, 20, 273, 20);
    label(f12, "Label8(2)", "「次は」の文字色：", 144, 54, 92, 16);
    auto* prefix = colour(logic_, f12, O::Command9_2, 238, 50, 85, 20);
    label(f12, "Label16", "フォントオプション：", 41, 81, 95, 17);
    combo(logic_, f12, O::Combo5,
          items({"すべてゴシック体", "「は」だけ明朝体", "すべて明朝体", "「は」だけゴシック体"}),
          143, 78, 251, 20);
    check(logic_, f12, O::Check5, "太字（表示の不具合はサポート対象外）", 145, 107, 240, 14);
    // The index must match the number in Command9: 0 background, 1 stop-name text, 2 "次は". The
    // third button sits in the other frame but shares the handler.
    const QPushButton* colours[3] = {back, fore, prefix};
    for (int i = 0; i < 3; ++i)
        connect(colours[i], &QPushButton::clicked, this, [this, i] { logic_.Command9_Click(i); });
}

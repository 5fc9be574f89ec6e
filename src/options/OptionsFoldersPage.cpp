/*
 * Lays out two like rows, each a bound path field with a browse and an Explorer button, and passes
 * the clicks to the logic by row number. The page does no path work: typed text reaches the logic
 * through the bound field, and a changed option shows again the same way.
 */
#include "options/OptionsFoldersPage.h"

using namespace OptionsLayout;
using O = OptId;

OptionsFoldersPage::OptionsFoldersPage(OptionsLogic& logic, QWidget* parent)
    : OptionsPage(logic, 0, QStringLiteral("運賃データと放送用データ"), parent) {
    label(this, "Label3(0)", "運賃データ(*.hy3)のあるフォルダー：", 18, 33, 190, 20);
    edit(logic_, this, O::Text2_0, 31, 53, 443, 21);
    auto* choose0 = button(this, "Command3(0)", "...", 476, 52, 49, 24);
    auto* open0 =
        button(this, "Command10(0)", "上記運賃データの場所をエクスプローラで開く", 33, 80, 295, 26);
    label(this, "Label3(1)", "放送用データ(*****Tp.csv)のあるフォルダー：", 19, 125, 251, 20);
    edit(logic_, this, O::Text2_1, 32, 142, 443, 21);
    auto* choose1 = button(this, "Command3(1)", "...", 477, 141, 49, 24);
    auto* open1 = button(this, "Command10(1)", "上記放送用データの場所をエクスプローラで開く", 35,
                         169, 295, 26);
    // Both arrays follow the rows: 0 is the fare data, 1 the announcement data.
    const QPushButton* choosers[2] = {choose0, choose1};
    const QPushButton* openers[2] = {open0, open1};
    for (int i = 0; i < 2; ++i) {
        connect(choosers[i], &QPushButton::clicked, this, [this, i] { logic_.Command3_Click(i); });
        connect(openers[i], &QPushButton::clicked, this, [this, i] { logic_.Command10_Click(i); });
    }
}

/*
 * Builds the ticket page: the switch for the preview, the plugin's path with its properties and
 * remarks, and the choice of the ticket date. Button clicks are forwarded to the logic. The
 * property list and the remarks are not options, so refreshState() copies them from the logic, and
 * it also shows or hides both frames.
 */
#include "options/OptionsTicketPage.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

using namespace OptionsLayout;
using O = OptId;

OptionsTicketPage::OptionsTicketPage(OptionsLogic& logic, QWidget* parent)
    : OptionsPage(logic, 5, QStringLiteral("整理券プレビュー"), parent) {
    // A child of the page and not of a frame, so it stays within reach while refreshState() hides
    // both frames.
    check(logic_, this, O::chkUseSeiriPrev, "整理券プレビュー機能を使用する", 22, 15, 214, 19);
    Frame10_ = frame(this, "Frame10", "整理券プラグイン設定", 10, 36, 516, 176);
    label(Frame10_, "Label2",
          "整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）：", 14,
          18, 423, 14);
    edit(logic_, Frame10_, O::txtSeiriPlgDir, 15, 31, 415, 20);
    auto* c1 = button(Frame10_, "Command1", "...", 431, 31, 35, 20);
    connect(c1, &QPushButton::clicked, this, [this] { logic_.Command1_Click(); });
    // A cross: the symbol font's "r" is the close glyph; drawn here as its
    // Unicode twin so that no symbol font is needed.
    auto* c11 = button(Frame10_, "Command11", "✕", 469, 31, 35, 20);
    c11->setProperty("caption", QStringLiteral("r"));
    connect(c11, &QPushButton::clicked, this, [this] { logic_.Command11_Click(); });
    label(Frame10_, "Label11", "上記プラグインのプロパティ：", 13, 54, 182, 14);
    // Left empty here; refreshState() fills it with the plugin's properties.
    List1_ = place(new QListWidget(Frame10_), "List1", 6, 68, 301, 100);
    label(Frame10_, "Label13", "上記プラグインの特記事項：", 311, 54, 188, 14);
    txtPlginComment_ = place(new QPlainTextEdit(Frame10_), "txtPlginComment", 311, 67, 197, 101);
    // Read-only stops typing but not setPlainText(), through which refreshState() fills the box.
    txtPlginComment_->setReadOnly(true);
    txtPlginComment_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Base is the background of a text field; the grey is the window's face colour, so the box
    // does not look editable.
    QPalette cp = txtPlginComment_->palette();
    cp.setColor(QPalette::Base, QColor(192, 192, 192));
    txtPlginComment_->setPalette(cp);
    Frame7_ = frame(this, "Frame7",
                    "日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）", 10,
                    219, 516, 109);
    radio(logic_, Frame7_, O::Option4_0,
          "システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）", 16, 16, 390, 16);
    radio(logic_, Frame7_, O::Option4_1, "システムの日付を使用（系統設定した時点の日付を保持）", 16,
          37, 377, 16);
    label(
        Frame7_, "Label14",
        "系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで整理券の日付変更"
        "を行いません。",
        36, 54, 463, 25);
    // The width ends the choice at x 149, where the date label begins.
    radio(logic_, Frame7_, O::Option4_2, "右記の日付に固定", 16, 85, 149 - 16, 16);
    // The fixed date is a text option shown in a label, so it cannot be typed; Command7 beside it
    // asks the logic for a date.
    auto* l10 = placeOption(new OptionLabel(logic_, O::Label10, Frame7_), 149, 84, 89, 19);
    l10->setWordWrap(true);
    l10->setFrameShape(QFrame::Box);
    l10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* c7 = button(Frame7_, "Command7", "日付選択...", 242, 83, 78, 21);
    connect(c7, &QPushButton::clicked, this, [this] { logic_.Command7_Click(); });
}

void OptionsTicketPage::refreshState() {
    for (QGroupBox* f : {Frame10_, Frame7_}) {
        f->setEnabled(logic_.ticketFramesShown());
        f->setVisible(logic_.ticketFramesShown());
    }
    const QStringList& properties = logic_.pluginProperties();
    // The list is rebuilt only if it differs, since every state change comes through here and
    // clearing would lose the selection and scroll position. The counts are compared first, so the
    // loop never reads past the end of the properties: with 3 items and 2 properties it does not
    // run at all.
    bool same = List1_->count() == properties.size();
    for (int i = 0; same && i < List1_->count(); ++i)
        same = List1_->item(i)->text() == properties[i];
    if (!same) {
        List1_->clear();
        List1_->addItems(properties);
    }
    // Setting the same text again would move the cursor and the view back to the start.
    if (txtPlginComment_->toPlainText() != logic_.pluginComment())
        txtPlginComment_->setPlainText(logic_.pluginComment());
}

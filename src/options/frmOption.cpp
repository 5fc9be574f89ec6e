/*
 * Puts the options window together: six page buttons, the six pages they bring to the front, and
 * OK. Look first, then build(), then refreshAll() is the order the constructor needs, since pages
 * measure captions while they are built and refreshing walks the tables build() fills. A page
 * click goes to the logic, and refreshState() then shows what the logic reports; option values
 * travel separately, through the bound controls.
 */
#include "options/frmOption.h"

#include "options/Captions.h"
#include "options/OptionsDigitsPage.h"
#include "options/OptionsFoldersPage.h"
#include "options/OptionsPanelPage.h"
#include "options/OptionsSoundPage.h"
#include "options/OptionsStopNamePage.h"
#include "options/OptionsTicketPage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

using namespace OptionsLayout;

frmOption::frmOption(OptionsLogic& logic, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), logic_(logic) {
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    setModal(true);
    // The controls' boxes reach y 368, so the client area itself is 638 × 374.
    setFixedSize(638, 374);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::Button, QColor(192, 192, 192));
    // Disabled captions in the darker grey of the classic desktop, so that
    // they stay legible on the light grey face.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    setPalette(pal);
    setAutoFillBackground(true);
    // Set before build(), because the digits page lays its lists out by the width of the inherited
    // font. The size is in pixels to match the fixed pixel boxes.
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(11);
    setFont(f);
    build();
    refreshAll();
    // Connected last, so that no state change can reach refreshState() before the pages exist.
    connect(&logic_, &OptionsLogic::stateChanged, this, &frmOption::refreshState);
}

QWidget* frmOption::control(const QString& name) const {
    // findChild() searches descendants only, so the window's own name is tested first. An unknown
    // name gives null.
    if (objectName() == name)
        return const_cast<frmOption*>(this);
    return findChild<QWidget*>(name);
}

void frmOption::closeEvent(QCloseEvent* e) {
    // Ignoring the event keeps the dialog open on a close request; OK ends it through accept().
    e->ignore();
}

void frmOption::keyPressEvent(QKeyEvent* e) {
    // Neither key closes the window; OK is neither default nor cancel.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // QDialog's own handler would reject the dialog on Escape and press a default button on
        // Return or Enter, so these keys stop here.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmOption::build() {
    // Page buttons, each followed by its page.
    // Each caption breaks between words (never inside 整理券); a line too
    // wide for its button is drawn smaller rather than cut.
    static const char* const kButtons[6] = {"運賃データと\n放送用データ",
                                            "パネルと\n整理券番号表示",
                                            "デジタル部品と\n情報用数字",
                                            "停名の設定",
                                            "サウンド",
                                            "整理券\nプレビュー"};
    static const char* const kCaptions[6] = {"運賃データと　放送用データ",
                                             "パネルと整理券番号表示",
                                             "デジタル部品と情報用数字",
                                             "停名の設定",
                                             "サウンド",
                                             "　　整理券　　　プレビュー"};
    // Entry i of all three tables belongs to page i, the same number makePage() and
    // Option1_Click() take.
    static const int kY[6] = {3, 60, 116, 172, 228, 284};
    for (int i = 0; i < 6; ++i) {
        const QByteArray bn = QStringLiteral("Option1(%1)").arg(i).toUtf8();
        auto* b =
            pageButton(this, bn.constData(), QString::fromUtf8(kButtons[i]), 6, kY[i], 83, 56);
        b->setProperty("caption", QString::fromUtf8(kCaptions[i]));
        Option1_[static_cast<size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] {
            logic_.Option1_Click(i);
            refreshState();
        });
        pages_[static_cast<size_t>(i)] = makePage(i);
    }
    auto* ok = button(this, "Command4", "OK", 533, 343, 92, 25);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Sent before accept(), so directly connected receivers run while the dialog is still
        // open.
        emit okPressed();
        accept();
    });

    // Every combo box stands above the check box whose text runs around it.
    for (auto* c : findChildren<QComboBox*>())
        c->raise();
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty())
            fitCaption(w);

    // OptionControl is no QWidget, hence the cross cast. The option's enum value is the index into
    // bound_; of two controls for one option, the later found would win.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* c = dynamic_cast<OptionControl*>(w))
            bound_[static_cast<size_t>(c->option())] = c;
    // refreshAll() calls through the entries of bound_ without a null check, so a new catalogue
    // option needs a control on some page.
    for (const OptionDef& d : optionCatalogue())
        Q_ASSERT_X(bound_[static_cast<size_t>(d.id)], "frmOption", d.name);
}

OptionsPage* frmOption::makePage(int i) {
    switch (i) {
    case 0:
        return new OptionsFoldersPage(logic_, this);
    case 1:
        return new OptionsPanelPage(logic_, this);
    case 2:
        // Kept as its own type too, because previewHost() needs more than OptionsPage offers.
        return digits_ = new OptionsDigitsPage(logic_, this);
    case 3:
        return new OptionsStopNamePage(logic_, this);
    case 4:
        return new OptionsSoundPage(logic_, this);
    default:
        return new OptionsTicketPage(logic_, this);
    }
}

QWidget* frmOption::previewHost() const {
    return digits_->previewHost();
}

// Hidden pages are refreshed as well, so a page is up to date when it comes to the front. With
// page() at 4, button 4 is pressed and page 4 shown, the other five not.
void frmOption::refreshState() {
    for (int i = 0; i < 6; ++i) {
        Option1_[static_cast<size_t>(i)]->setChecked(i == logic_.page());
        pages_[static_cast<size_t>(i)]->setVisible(i == logic_.page());
        pages_[static_cast<size_t>(i)]->refreshState();
    }
    // Sent on every call, changed or not. The one sent during construction comes before outside
    // code can connect, so a preview attached later gets its colours at the next refresh.
    emit previewColoursShown(logic_.previewColours());
}

void frmOption::refreshAll() {
    for (OptionControl* c : bound_)
        c->refresh();
    refreshState();
}

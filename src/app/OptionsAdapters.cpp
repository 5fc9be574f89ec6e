/*
 * Turns what the options logic asks for into calls on the display, the control panel, the choosers
 * and the options window. That window is built and wired at its first use and then kept; until it
 * exists, the choosers belong to the control panel. Window positions pass between pixels and twips
 * on their way to and from the settings record.
 */
#include "app/OptionsAdapters.h"

#include "companion/FareCells.h"
#include "options/frmOption.h"

#include "companion/ScreenPlacement.h"
#include "settings/SettingsFile.h"

#include "display/K_Degit.h"

#include "dialogs/Vx3Dialogs.h"
#include "fare/FarePresentation.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QWindow>

// The leading :: is needed: inside the class the plain name finds this method, which hides the
// free function.
void DisplayTargets::SeirikenNumSet(int mode, int zeroFill) {
    ::SeirikenNumSet(form_.display(), prompter_, mode, zeroFill);
}

void DisplayTargets::setClockColours(int digit, ColorRef back, ColorRef base, ColorRef lit) {
    K_Degit* d = form_.TimeDegit(digit);
    d->setBackColor(back);
    d->setBaseForeColor(base);
    d->setDegitForeColor(lit);
}

CtrlDataRecord WindowInfo::GetCtrlDataInfo() const {
    return ctl_.GetCtrlDataInfo();
}

void WindowInfo::SetCtrlDataInfo(const CtrlDataRecord& r) {
    ctl_.SetCtrlDataInfo(r);
}

FormRecord WindowInfo::GetFormInfo() const {
    const QPoint p = form_.pos();
    return {toTwips(p.x()), toTwips(p.y())};
}

void WindowInfo::SetFormInfo(const FormRecord& r) {
    const QPoint saved(fromTwips(r.Left), fromTwips(r.Top));
    // The record holds only a corner, so the window's present outer size completes the rectangle
    // that is fitted to the current screens. pos() and move() both count the frame, so saving and
    // restoring agree.
    form_.move(ScreenPlacement::inReach(QRect(saved, form_.frameGeometry().size()),
                                        ScreenPlacement::screens()));
}

QWidget* Vx3OptionDialogs::ownerWidget() const {
    // built() is asked first because window() would create the options window merely to own a
    // dialog.
    if (options_ && options_->built())
        return &options_->window();
    return panel_;
}

QString Vx3OptionDialogs::chooseFolder(const QString& title) {
    return Vx3FolderDlg(ownerWidget(), title);
}

QString Vx3OptionDialogs::chooseFile(const QString& filter, const QString& title) {
    return Vx3FileDlg(ownerWidget(), 0, filter, QString(), title);
}

bool Vx3OptionDialogs::chooseColour(ColorRef& colour, CustColors& custom) {
    return Vx3ChooseColor(ownerWidget(), colour, custom) != 0;
}

bool Vx3OptionDialogs::chooseDate(int& year, int& month, int& day) {
    SystemTimeRecord r;
    // On a zero result the caller's year, month and day stay as they were.
    if (Call_dlg111(ownerWidget(), r) == 0)
        return false;
    year = r.year();
    month = r.month();
    day = r.day();
    return true;
}

QUrl Vx3OptionDialogs::folderUrl(const QString& path) {
    // The program reads a relative folder, and the empty one, against the
    // current folder; a file manager given a relative URL would not.
    return QUrl::fromLocalFile(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

void Vx3OptionDialogs::openFolder(const QString& path) {
    // The path is handed over as a URL argument, never through a shell; a
    // missing folder simply opens nothing.
    QDesktopServices::openUrl(folderUrl(path));
}

void CtlTicketPanel::ClearCompanies() {
    ctl_.CompanyList()->clear();
}

void CtlTicketPanel::SetCompanies(const QStringList& names) {
    ctl_.CompanyList()->clear();
    ctl_.CompanyList()->addItems(names);
}

void CtlTicketPanel::SetPreviewSize(int width, int height) {
    ctl_.Preview()->resize(width, height);
}

LazyOptionsWindow::LazyOptionsWindow(OptionsLogic& logic, std::function<void()> onOk,
                                     std::function<QWidget*()> owner)
    : logic_(logic), onOk_(std::move(onOk)), owner_(std::move(owner)) {}

// Defined here, where frmOption is complete, because the unique_ptr must be able to delete it.
LazyOptionsWindow::~LazyOptionsWindow() = default;

frmOption& LazyOptionsWindow::window() {
    if (!window_) {
        window_ = std::make_unique<frmOption>(logic_);
        QWidget* owner = owner_ ? owner_() : nullptr;
        // An owner with no native window yet is passed over, and is not asked for again, since
        // this block runs once.
        if (owner && owner->windowHandle()) {
            // winId() forces the native window into being; before that windowHandle() is null and
            // could take no transient parent.
            window_->winId();
            window_->windowHandle()->setTransientParent(owner->windowHandle());
        }
        QObject::connect(window_.get(), &frmOption::okPressed, window_.get(), onOk_);
        // K_Degit1: size 0, showing "123" in the three digit colours.
        auto* digit = new K_Degit(window_->previewHost());
        digit->setObjectName(QStringLiteral("K_Degit1"));
        digit->setDegitSize(0);
        digit->setValue(DegitValue(123));
        QObject::connect(window_.get(), &frmOption::previewColoursShown, digit,
                         [digit](const std::array<ColorRef, 3>& c) {
                             digit->setBackColor(c[0]);
                             digit->setBaseForeColor(c[1]);
                             digit->setDegitForeColor(c[2]);
                         });
        // Comes after the connections, so that a previewColoursShown sent during the refresh
        // already reaches the digit.
        window_->refreshAll();
    }
    return *window_;
}

void LazyOptionsWindow::ShowModal() {
    frmOption& w = window();
    w.exec();
}

/*
 * Runs the colour, file, folder and date choosers, translating between the callers' data layouts
 * and Qt's. Each function sets its dialog up, runs it through the supplied exec or the dialog's
 * own, and converts the result only when it was accepted. The file chooser first passes its
 * NUL-separated filter through fileDialogFilters, which rewrites every pattern with
 * caseFreePattern.
 */
#include "dialogs/Vx3Dialogs.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

QString caseFreePattern(const QString& pattern) {
    QString out;
    for (QChar c : pattern) {
        // Only letters with distinct cases get a bracket pair; digits, wildcards and scripts
        // without case, such as kana, are copied. "a1" becomes "[aA]1".
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

QStringList fileDialogFilters(const QString& filter) {
    const QStringList parts = filter.split(QChar(0));
    QStringList out;
    // Walks description and pattern in pairs; a last description with no pattern is dropped.
    // "Sound\0*.wav;*.mid\0\0" splits into "Sound", "*.wav;*.mid" and two empty parts, so the
    // second round stops at the empty description. The result is one filter whose two patterns are
    // joined by a space.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << caseFreePattern(p.trimmed());
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

int Vx3ChooseColor(QWidget* owner, ColorRef& colour, std::array<qint32, 17>& custom,
                   const std::function<int(QColorDialog&)>& exec) {
    // Qt's custom colours are shared by the whole process, so they are loaded before the dialog is
    // built and read back after it. With Qt's 16 slots, n is 16 and custom[16] is never touched.
    const int n = std::min(QColorDialog::customCount(), 17);
    for (int i = 0; i < n; ++i)
        QColorDialog::setCustomColor(i, toQColor(static_cast<ColorRef>(custom[size_t(i)])));
    QColorDialog dlg(toQColor(colour), owner);
    dlg.setWindowTitle(QStringLiteral("色の設定"));
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    const int result = exec ? exec(dlg) : dlg.exec();
    // Done before the result is checked, so edits to the custom colours survive a cancel.
    for (int i = 0; i < n; ++i)
        custom[size_t(i)] = static_cast<qint32>(fromQColor(QColorDialog::customColor(i)));
    if (result != QDialog::Accepted)
        return 0;
    // selectedColor() is set only when the dialog itself is accepted. A replacement exec may just
    // return Accepted, and then the current colour is used.
    colour = fromQColor(dlg.selectedColor().isValid() ? dlg.selectedColor() : dlg.currentColor());
    return 1;
}

QString Vx3FileDlg(QWidget* owner, int, const QString& filter, const QString& initialPath,
                   const QString& title, const std::function<int(QFileDialog&)>& exec) {
    QFileDialog dlg(owner, title, initialPath);
    // The column setup below looks for a child widget that exists only in Qt's own dialog, not in
    // a native one.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // Hides the bracketed patterns from the user, leaving just the descriptions.
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters(fileDialogFilters(filter));
    // Sizes and dates are short: each column takes the width of what it
    // shows rather than a fixed one that cuts "541 bytes" to "541…tes".
    if (auto* files = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        files->header()->setStretchLastSection(false);
        files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    const int result = exec ? exec(dlg) : dlg.exec();
    if (result != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

QString Vx3FolderDlg(QWidget* owner, const QString& title,
                     const std::function<int(QFileDialog&)>& exec) {
    QFileDialog dlg(owner, title);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::Directory);
    // Takes effect only in Directory mode.
    dlg.setOption(QFileDialog::ShowDirsOnly);
    const int result = exec ? exec(dlg) : dlg.exec();
    if (result != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

int Call_dlg111(QWidget* owner, SystemTimeRecord& date, const std::function<int(QDialog&)>& exec) {
    QDialog dlg(owner);
    dlg.setWindowTitle(QStringLiteral("日付の選択"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* calendar = new QCalendarWidget(&dlg);
    calendar->setObjectName(QStringLiteral("calendar"));
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    const int result = exec ? exec(dlg) : dlg.exec();
    if (result != QDialog::Accepted)
        return 0;
    const QDate d = calendar->selectedDate();
    date.f[0] = static_cast<qint16>(d.year());
    date.f[1] = static_cast<qint16>(d.month());
    // Qt counts Monday as 1 through Sunday as 7; the remainder turns Sunday into 0 and leaves the
    // other days alone. The time fields f[4] to f[7] keep their values.
    date.f[2] = static_cast<qint16>(d.dayOfWeek() % 7);
    date.f[3] = static_cast<qint16>(d.day());
    return 1;
}

#pragma once

#include "companion/ColorRef.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QColorDialog;
class QDialog;
class QFileDialog;
class QWidget;

// The companion library's choosers. Each runs its dialog modally through
// `exec` (replaceable so that tests can answer it) and reports a cancel as
// 0 or an empty text.

// Colour chooser. `custom` is the 17-colour block of the settings file; Qt's
// dialog keeps 16 custom colours, so the 17th passes through unchanged.
// Nonzero when a colour was chosen; `colour` then holds it. The custom block
// takes what the dialog left, chosen or not.
int Vx3ChooseColor(QWidget* owner, ColorRef& colour, std::array<qint32, 17>& custom,
                   const std::function<int(QColorDialog&)>& exec = {});

// File chooser. `filter` holds pairs of description and pattern, each part
// ended by a NUL, the list ended by one more NUL. Patterns match regardless
// of case, as they did on the file systems the files come from.
QString Vx3FileDlg(QWidget* owner, int flags, const QString& filter, const QString& initialPath,
                   const QString& title, const std::function<int(QFileDialog&)>& exec = {});

// Folder chooser.
QString Vx3FolderDlg(QWidget* owner, const QString& title,
                     const std::function<int(QFileDialog&)>& exec = {});

// The filters of a NUL-separated list, as Qt's file dialog takes them:
// "description (pattern)" with the pattern made case-free.
QStringList fileDialogFilters(const QString& filter);
// "*.wav" → "*.[wW][aA][vV]".
QString caseFreePattern(const QString& pattern);

// Calendar dialog: the record's eight 16-bit fields are year, month,
// weekday (0 Sunday), day, hour, minute, second, millisecond. Nonzero when a
// date was chosen; then year, month, weekday and day are filled.
struct SystemTimeRecord {
    std::array<qint16, 8> f{};
    qint16 year() const { return f[0]; }
    qint16 month() const { return f[1]; }
    qint16 day() const { return f[3]; }
};
int Call_dlg111(QWidget* owner, SystemTimeRecord& date,
                const std::function<int(QDialog&)>& exec = {});

#pragma once

#include <QStringList>

class QCoreApplication;

// Qt's own texts (standard buttons はい／いいえ／キャンセル, the file, folder
// and colour dialogs) in Japanese, as the rest of the program is, and the
// Japanese locale for what those dialogs format. Without Qt's translation
// files the texts stay English and nothing is said.
namespace QtJapanese {

// Where Qt's translation files are looked for, in order.
QStringList searchPath();

// Returns whether the translation was found and installed.
bool install(QCoreApplication& app, const QStringList& folders = searchPath());

} // namespace QtJapanese

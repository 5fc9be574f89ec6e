#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Reading a file the user named (fare-adjacent data, settings, sounds, panel
// pictures, ticket plugins). Such a name may stand for a FIFO, whose open()
// blocks until a writer comes, or a link to /dev/zero, which never ends: only
// regular files are read, opened without blocking, and never more than
// `maxBytes`, counted as read rather than taken from the size the file claims.
namespace UserFile {

enum class Error { None, Missing, Folder, NotRegular, Unreadable, TooLarge };

// `osError`, when given, receives the errno behind Missing and Unreadable
// (0 for the other outcomes), for callers that word their own messages.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes, Error* error = nullptr,
                               int* osError = nullptr);

// The outcome in the user's words, the same texts SystemErrorText gives;
// `osError` names the cause of Unreadable.
QString describe(Error e, int osError = 0);

// Whether two names stand for one file, judged by what they are rather than
// how they are spelt: "a7.hy3", "./a7.hy3", a link to it and a second hard
// link all name the same file. Files that exist are compared by device and
// inode; a name not created yet by its resolved path (its folder's real
// path and its own name, a dangling link followed to where it points).
bool sameFile(const QString& a, const QString& b);

// The first two of `paths` that name one file, as indexes into `paths`
// (empty names are skipped); nothing when they are all distinct. For a
// command that reads and writes several files: writing one of them over
// another it still needs loses that one.
std::optional<std::pair<qsizetype, qsizetype>> firstSameFile(const QStringList& paths);

} // namespace UserFile

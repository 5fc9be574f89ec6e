#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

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

// Whether anything is at `path`: a file, a folder, a device, a link (also one
// to nothing).
bool exists(const QString& path);

// Whether `a` and `b` name the one file, so that writing one would destroy
// the other: the same device and inode (links followed) when both exist, the
// same resolved folder and name when neither does; false when only one does.
bool sameFile(const QString& a, const QString& b);

// The outcome in the user's words, the same texts SystemErrorText gives;
// `osError` names the cause of Unreadable.
QString describe(Error e, int osError = 0);

} // namespace UserFile

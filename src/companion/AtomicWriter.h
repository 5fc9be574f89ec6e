#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Replacing a whole file: every file any of our programs writes (settings,
// fare data, CSV, words files, pictures) goes through here.
//
// Contract of writeFileAtomically(path, bytes):
// - The name ends up holding either its old bytes or all of `bytes`, never a
//   part, never nothing: the bytes go to a temporary file in the target's own
//   folder, and every write, the fsync and the close are checked before the
//   rename puts it in place. On any failure the temporary is removed and the
//   old file is left byte for byte.
// - Only a regular file or a name that does not exist yet is replaced. A
//   folder, device, FIFO or socket at the name is refused before anything is
//   written. A symlink is followed to the file it names, which is replaced;
//   the link itself stays a link. A link whose target is missing is refused:
//   following it would create a file somewhere the user never named.
// - A replaced file keeps its permission bits (and, where we may, its owner);
//   a new one gets 0666 less the umask, as any created file would.
// - The folder is not created, and its own sync after the rename is done when
//   the file system allows it; by then the new bytes are whole in place.
//
// Returns nothing on success, otherwise why not in the user's words
// (Japanese, without the path: callers say which file).
//
// `failAfter` >= 0 makes the writes fail with ENOSPC once that many bytes
// are written, as a full disk would; for tests where no small file system
// can be mounted.
std::optional<QString> writeFileAtomically(const QString& path, QByteArrayView bytes,
                                           qint64 failAfter = -1);

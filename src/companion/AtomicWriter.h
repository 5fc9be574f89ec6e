#pragma once

#include <QByteArrayView>
#include <QString>

#include <QStringList>

#include <optional>
#include <vector>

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
// - A file its user may not write (a fare file they made read-only) is not
//   replaced, although the folder would allow the rename: replacing it would
//   undo the protection. Root, which may write any file, still replaces it.
// - The folder is not created, and its own sync after the rename is done when
//   the file system allows it; by then the new bytes are whole in place.
// - The temporary is ".NAME.tmp-PID-XXXXXX", PID the writer's process id. A
//   save that was killed before its rename leaves one behind; the next save
//   of the same name removes those whose writer is no longer running (and
//   only those of its own user), and leaves a running writer's alone.
//
// Returns nothing on success, otherwise why not in the user's words
// (Japanese, without the path: callers say which file).
//
// `failAfter` >= 0 makes the writes fail with ENOSPC once that many bytes
// are written, as a full disk would; for tests where no small file system
// can be mounted.
std::optional<QString> writeFileAtomically(const QString& path, QByteArrayView bytes,
                                           qint64 failAfter = -1);

// A replacement written a piece at a time, for a file too large to hold
// (a trip's video): the same temporary, checks and rename as
// writeFileAtomically, with the bytes handed over by write() and, for a
// format that fills in sizes at the end, seek(). commit() syncs, closes and
// renames; a replacement never committed removes its temporary when it goes,
// so a failed or cancelled write leaves the old file or no file at all.
class StreamingReplace {
public:
    explicit StreamingReplace(const QString& path, qint64 failAfter = -1);
    ~StreamingReplace();
    StreamingReplace(const StreamingReplace&) = delete;
    StreamingReplace& operator=(const StreamingReplace&) = delete;

    // Why the replacement cannot go on; set by the first step that failed.
    const std::optional<QString>& error() const { return error_; }
    // All of the bytes at the current position, or false.
    bool write(QByteArrayView bytes);
    // As lseek(2): the new position, or -1.
    qint64 seek(qint64 offset, int whence);
    // Syncs and closes the temporary; commit() does it when not done.
    std::optional<QString> finish();
    // Puts the new bytes in place; nothing when done.
    std::optional<QString> commit();

private:
    void fail(int err);
    void discard();

    QByteArray target_, folder_, temp_;
    int fd_ = -1;
    qint64 written_ = 0;
    qint64 failAfter_ = -1;
    std::optional<QString> error_;
};

// The steps of writeFileAtomically apart, for a command that writes several
// files as one: the constructor writes `bytes` to the temporary and syncs it
// (error() says why it could not), commit() renames it into place. A
// replacement never committed removes its temporary when it goes.
class PendingReplace {
public:
    PendingReplace(const QString& path, QByteArrayView bytes, qint64 failAfter = -1);

    const std::optional<QString>& error() const { return file_.error(); }
    // Puts the new bytes in place; nothing when done.
    std::optional<QString> commit() { return file_.commit(); }

private:
    StreamingReplace file_;
};

struct FileToWrite {
    QString path;
    QByteArray bytes;
};

struct FilesNotWritten {
    qsizetype failed = -1; // the index of the file that failed
    QString why;           // as writeFileAtomically says it; or that two are one file
    // The files already in place when a rename failed after others had
    // succeeded (a rename in a folder where the temporary was just made
    // hardly fails); empty for every failure found before the first rename.
    QStringList written;
};

// All of `files` or none: each is refused, written and synced beside its
// name first, and only when every one is ready are they renamed into place,
// in order. Two names of one file are refused. Nothing when all are written.
std::optional<FilesNotWritten> writeFilesAtomically(const std::vector<FileToWrite>& files);

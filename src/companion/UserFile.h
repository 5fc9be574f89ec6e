#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>
#include <utility>

// Reading a file the user named (fare data, settings, sounds, panel pictures,
// ticket plugins, words and announcement files, CSV, open-data feeds): the
// one place of the programs and tools that opens one. Such a name may stand
// for a FIFO, whose open() blocks until a writer comes, or a link to
// /dev/zero, which never ends: only regular files are read, opened without
// blocking, and never more than a bound, counted as read rather than taken
// from the size the file claims.
namespace UserFile {

enum class Error { None, Missing, Folder, NotRegular, Unreadable, TooLarge };

// Why a file could not be used, with what a caller needs to word it its own
// way: the errno behind Missing (ENOENT, ENOTDIR) and Unreadable, the
// st_mode of what stands at the name behind Folder and NotRegular.
struct Failure {
    Error error = Error::None;
    int osError = 0;
    unsigned mode = 0;
};

// What a file is, whatever name it is reached by: "a", "./a" and a link to
// it have one identity.
struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const Identity&) const = default;
};

// No bound beyond what the file holds: for a reader with bounds of its own
// (a zip file's entries), or for a head read that stops by itself.
inline constexpr qint64 kUnbounded = std::numeric_limits<qint64>::max();

// A regular file, open for reading.
class Stream {
public:
    // Opens `path`; nothing when it is missing, not a regular file or cannot
    // be opened, or when it claims more than `maxBytes` (TooLarge), with
    // `why` saying which.
    static std::optional<Stream> open(const QString& path, qint64 maxBytes, Failure* why = nullptr);

    Stream(Stream&& other) noexcept;
    Stream& operator=(Stream&& other) noexcept;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream();

    // Its size and identity when it was opened.
    qint64 size() const { return size_; }
    Identity identity() const { return identity_; }

    // Up to `size` bytes into `buffer`: how many, 0 at the end, -1 when the
    // read fails (Unreadable) or more than the bound has now come (TooLarge).
    qint64 read(char* buffer, qint64 size, Failure* why = nullptr);
    // What is left, whole; nothing when it fails or passes the bound.
    std::optional<QByteArray> readAll(Failure* why = nullptr);
    // At most `maxBytes` of what is left, the rest unread: the head of a file
    // that may be larger than what is used of it. Counts against the bound.
    std::optional<QByteArray> readHead(qint64 maxBytes, Failure* why = nullptr);

    // The descriptor, now the caller's to close, for a library that reads a
    // file from one (libzip): the bound is then the library's to keep.
    int release();

private:
    Stream(int fd, qint64 size, qint64 maxBytes, Identity identity);
    // Reads into `out` until the end or `cap` bytes; false on a failed read.
    bool fill(QByteArray& out, qint64 cap, Failure* why);

    int fd_ = -1;
    qint64 size_ = 0;
    qint64 max_ = 0;
    qint64 got_ = 0;
    Identity identity_;
};

// The whole of a file of at most `maxBytes`.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes, Failure* why = nullptr);

// The first `maxBytes` of a file of any size (the rest is never read);
// `fileSize`, when given, receives the larger of the size the file claimed
// and what was read.
std::optional<QByteArray> readHead(const QString& path, qint64 maxBytes, Failure* why = nullptr,
                                   qint64* fileSize = nullptr);

// The outcome in the user's words, the same texts SystemErrorText gives;
// `osError` names the cause of Unreadable.
QString describe(Error e, int osError = 0);
inline QString describe(const Failure& why) {
    return describe(why.error, why.osError);
}

// Whether anything is at `path`: a file, a folder, a device, a link (also one
// to nothing).
bool exists(const QString& path);

// What the file at `path` is (links followed); nothing when no file is there
// (a name still to be written) or it cannot be looked at.
std::optional<Identity> identify(const QString& path);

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

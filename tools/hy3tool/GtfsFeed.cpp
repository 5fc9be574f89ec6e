/*
 * Opens a feed from a folder or a zip file and hands out its files by name as byte streams with a
 * size cap. Feed::open() looks at what the path is and returns a FolderFeed or a ZipFeed; their
 * file() gives null for a name that is not there and throws Error for one that cannot be used. The
 * streams check again while they are read, so a file that grows or an entry that is damaged fails
 * during read(). readRegularFile() stands apart: it loads one whole file under the same kind of
 * cap and reports failure by its result and a text instead of throwing.
 */
#include "GtfsFeed.h"

#include "GtfsCsv.h"

#include "companion/SystemErrorText.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gtfs {

namespace {

// Whole multiples of 1 MiB are shown in that unit and other sizes in bytes: 5242880 gives "5 MiB",
// 1500 gives "1500 bytes".
std::string sizeText(size_t bytes) {
    if (bytes % (size_t{1} << 20) != 0)
        return std::to_string(bytes) + " bytes";
    return std::to_string(bytes >> 20) + " MiB";
}

// A file descriptor that closes itself.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    // Gives the descriptor away: with fd back at -1 the destructor closes nothing, and the new
    // owner must close it.
    int release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// A regular file read from its descriptor, held to the cap as it is read (it
// may grow after it was measured).
class DiskFile : public FeedFile {
public:
    DiskFile(std::string name, int fd, size_t maxBytes)
        : name_(std::move(name)), maxBytes_(maxBytes) {
        fd_.fd = fd;
    }
    // got_ adds up the bytes of all calls, so a file of exactly the cap passes and the first byte
    // beyond it throws. A read broken off by a signal is repeated, not reported as an error.
    size_t read(char* buffer, size_t size) override {
        for (;;) {
            const ssize_t r = ::read(fd_.fd, buffer, size);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                throw Error(name_ + ": " + SystemErrorText(errno).toStdString());
            got_ += static_cast<size_t>(r);
            if (got_ > maxBytes_)
                throw Error(name_ + ": larger than the " + sizeText(maxBytes_) +
                            " a feed file may hold");
            return static_cast<size_t>(r);
        }
    }

private:
    std::string name_;
    Fd fd_;
    size_t maxBytes_, got_ = 0;
};

class FolderFeed : public Feed {
public:
    FolderFeed(std::string folder, size_t maxFileBytes)
        : Feed(maxFileBytes), folder_(std::move(folder)) {}

    std::unique_ptr<FeedFile> file(const std::string& name) override {
        const std::string path = folder_ + "/" + name;
        // Opened without blocking, so a FIFO in its place cannot hang the tool.
        Fd fd{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
        if (fd.fd < 0) {
            // Only a missing file gives null, so the caller can tell an absent file from one that
            // is there but cannot be opened.
            if (errno == ENOENT)
                return nullptr;
            throw Error(name + ": " + SystemErrorText(errno).toStdString());
        }
        struct stat st;
        // Asks the open descriptor and not the path, so the file that is checked is the one that
        // will be read even if the path is replaced meanwhile.
        if (::fstat(fd.fd, &st) != 0)
            throw Error(name + ": " + SystemErrorText(errno).toStdString());
        if (!S_ISREG(st.st_mode))
            throw Error(name + ": " + NotRegularFileText(st.st_mode).toStdString());
        if (static_cast<unsigned long long>(st.st_size) > maxFileBytes_)
            throw Error(name + ": larger than the " + sizeText(maxFileBytes_) +
                        " a feed file may hold");
        ::fcntl(fd.fd, F_SETFL, ::fcntl(fd.fd, F_GETFL) & ~O_NONBLOCK);
        // The DiskFile closes the descriptor from here on. It gets the cap too, because the size
        // measured above holds only for that moment.
        return std::make_unique<DiskFile>(name, fd.release(), maxFileBytes_);
    }

private:
    std::string folder_;
};

// One zip entry, unpacked as it is read. libzip checks the CRC once the last
// byte is read; an entry that ends before its stated size is refused.
class ZipEntryFile : public FeedFile {
public:
    // Takes over f and closes it. The bytes come through the archive that ZipFeed closes in its
    // destructor, so the entry should be read while its feed is alive.
    ZipEntryFile(std::string entry, zip_file_t* f, zip_uint64_t size)
        : entry_(std::move(entry)), f_(f), size_(size) {}
    ~ZipEntryFile() override { zip_fclose(f_); }

    size_t read(char* buffer, size_t size) override {
        if (got_ == size_) {
            // Reading up to the stated size need not bring libzip to the end of its data, so one
            // more byte is asked for, once, to make a CRC error show before the end is reported.
            // An empty entry comes here on its first read.
            if (!checked_) {
                checked_ = true;
                char extra;
                if (zip_fread(f_, &extra, 1) < 0)
                    throw Error(entry_ + ": " + zip_file_strerror(f_));
            }
            return 0;
        }
        // Never asks for more than the stated size has left, so the cap checked against that size
        // in ZipFeed::file() also holds for what is unpacked. The caller's size must be above 0,
        // or the empty read would look like a short entry.
        const zip_uint64_t want = std::min<zip_uint64_t>(size, size_ - got_);
        const zip_int64_t r = zip_fread(f_, buffer, want);
        if (r < 0)
            throw Error(entry_ + ": " + zip_file_strerror(f_));
        if (r == 0)
            throw Error(entry_ + ": the zip entry is shorter than its header says");
        got_ += static_cast<zip_uint64_t>(r);
        return static_cast<size_t>(r);
    }

private:
    std::string entry_;
    zip_file_t* f_;
    zip_uint64_t size_, got_ = 0;
    bool checked_ = false;
};

class ZipFeed : public Feed {
public:
    // Takes over the archive and sorts its entries by name: "stops.txt" goes into top_,
    // "feed/stops.txt" into nested_ as stops.txt, and "a/b/stops.txt" into neither. Doubles are
    // only noted here, and file() throws when such a name is asked for, so a doubled file nobody
    // reads does no harm.
    ZipFeed(zip_t* zip, size_t maxFileBytes) : Feed(maxFileBytes), zip_(zip) {
        // Feeds are zipped either flat or as one folder; both are taken. A
        // name held twice, at the top or in folders, cannot tell which is meant.
        const zip_int64_t n = zip_get_num_entries(zip_, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            const char* raw = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0);
            if (!raw)
                continue;
            std::string name = raw;
            // Folder entries end in a slash. Without it, "stops.txt/" is listed as stops.txt, and
            // file() can say that it is a folder instead of treating it as absent.
            while (!name.empty() && name.back() == '/')
                name.pop_back();
            const size_t slash = name.find('/');
            if (slash == std::string::npos) {
                if (!top_.emplace(name, static_cast<zip_uint64_t>(i)).second)
                    twiceAtTop_[name] = true;
            } else if (name.find('/', slash + 1) == std::string::npos) {
                auto [it, added] =
                    nested_.emplace(name.substr(slash + 1), static_cast<zip_uint64_t>(i));
                if (!added)
                    ambiguous_[it->first] = true;
            }
        }
    }
    ~ZipFeed() override { zip_discard(zip_); }

    std::unique_ptr<FeedFile> file(const std::string& name) override {
        zip_uint64_t index;
        // An entry at the top wins over those in folders, so doubles in folders matter only when
        // the top has none of that name.
        if (auto it = top_.find(name); it != top_.end()) {
            if (twiceAtTop_.count(name))
                throw Error(name + ": the zip file holds two entries of this name");
            index = it->second;
        } else if (auto nested = nested_.find(name); nested != nested_.end()) {
            if (ambiguous_.count(name))
                throw Error(name + ": the zip file holds it in more than one folder");
            index = nested->second;
        } else
            return nullptr;

        // The full name as stored, with its folder and any final slash; the folder check below
        // needs that slash, which the maps have lost.
        const std::string entry = zip_get_name(zip_, index, 0);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip_, index, 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // Zip files made on Unix keep the file mode in the upper 16 bits: 0x81A40000 gives
            // 0100644, a regular file, while 0xA1FF0000 gives 0120777, a symbolic link, which is
            // refused. A mode without type bits says nothing about the kind and is let through.
            const mode_t mode = static_cast<mode_t>(attributes >> 16);
            if ((mode & S_IFMT) != 0 && !S_ISREG(mode))
                throw Error(entry + ": the zip entry is not a regular file");
        }
        if (!entry.empty() && entry.back() == '/')
            throw Error(entry + ": the zip entry is a folder, not a file");
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            throw Error(entry + ": " + zip_strerror(zip_));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw Error(entry + ": the zip entry is encrypted");
        // Compared before anything is unpacked, so a small entry that would swell to a huge one
        // costs no time or memory.
        if (st.size > maxFileBytes_)
            throw Error(entry + ": unpacks to " + std::to_string(st.size) +
                        " bytes, more than the " + sizeText(maxFileBytes_) +
                        " a feed file may hold");
        zip_file_t* f = zip_fopen_index(zip_, index, 0);
        if (!f)
            throw Error(entry + ": " + zip_strerror(zip_));
        return std::make_unique<ZipEntryFile>(entry, f, st.size);
    }

private:
    zip_t* zip_;
    std::map<std::string, zip_uint64_t> top_, nested_;
    std::map<std::string, bool> ambiguous_, twiceAtTop_;
};

} // namespace

// On failure error holds the reason and out may be left partly filled, so out is to be used only
// when the result is true. *missing is set only when the path does not exist, and is cleared first
// so that no other failure looks like that.
bool readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error,
                     bool* missing) {
    if (missing)
        *missing = false;
    Fd fd{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (fd.fd < 0) {
        if (missing)
            *missing = errno == ENOENT;
        error = SystemErrorText(errno).toStdString();
        return false;
    }
    struct stat st;
    if (::fstat(fd.fd, &st) != 0) {
        error = SystemErrorText(errno).toStdString();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotRegularFileText(st.st_mode).toStdString();
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "larger than the " + sizeText(maxBytes) + " this tool reads";
        return false;
    }
    out.assign(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    for (;;) {
        // A full buffer is enlarged before the next read, as a read of 0 bytes would return 0 and
        // pass for the end of the file. For a file of 100 bytes the first read fills out, it grows
        // to 65636, the next read gives 0, and the last resize cuts it back to 100. A file
        // reported as empty takes the same path from the start.
        if (got == out.size()) {
            // The file may have grown since fstat; the cap still holds.
            if (out.size() >= maxBytes) {
                char probe;
                const ssize_t r = ::read(fd.fd, &probe, 1);
                if (r > 0) {
                    error = "larger than the " + sizeText(maxBytes) + " this tool reads";
                    return false;
                }
                break;
            }
            out.resize(std::min(maxBytes, out.size() + 65536));
        }
        const ssize_t r = ::read(fd.fd, out.data() + got, out.size() - got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            error = SystemErrorText(errno).toStdString();
            return false;
        }
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    out.resize(got);
    return true;
}

std::unique_ptr<Feed> Feed::open(const std::string& path, size_t maxFileBytes) {
    Fd fd{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (fd.fd < 0)
        throw Error(SystemErrorText(errno).toStdString());
    struct stat st;
    if (::fstat(fd.fd, &st) != 0)
        throw Error(SystemErrorText(errno).toStdString());
    // The folder's descriptor is closed on return; FolderFeed keeps only the path and opens each
    // file when it is asked for.
    if (S_ISDIR(st.st_mode))
        return std::make_unique<FolderFeed>(path, maxFileBytes);
    if (!S_ISREG(st.st_mode))
        throw Error("neither a folder nor a regular file");
    // Back to blocking reads for libzip, now that the file is known to be regular.
    ::fcntl(fd.fd, F_SETFL, ::fcntl(fd.fd, F_GETFL) & ~O_NONBLOCK);
    int code = 0;
    // libzip takes over the descriptor only when this succeeds. On failure it still belongs to fd,
    // which closes it as the error is thrown, so release() must not come earlier.
    zip_t* zip = zip_fdopen(fd.fd, ZIP_RDONLY, &code);
    if (!zip) {
        if (code == ZIP_ER_NOZIP)
            throw Error("not a zip file (a feed is a zip file or the folder it unpacks to)");
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        // The text is copied because zip_error_strerror() returns memory that belongs to ze and
        // goes with zip_error_fini().
        std::string message =
            std::string("cannot be read as a zip file: ") + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw Error(message);
    }
    fd.release(); // zip_discard closes it
    return std::make_unique<ZipFeed>(zip, maxFileBytes);
}

} // namespace gtfs

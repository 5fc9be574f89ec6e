#include "GtfsFeed.h"

#include "GtfsCsv.h"

#include "companion/SystemErrorText.h"
#include "companion/UserFile.h"

#include <QFile>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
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

// A path as the tool holds it (the bytes of the file system's name).
QString nativeName(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// What stands at a feed's path, in the tool's words: the system's reason for
// a file that cannot be opened or read, what stands there for one that is
// not a regular file.
std::string failureText(const UserFile::Failure& why) {
    if (why.error == UserFile::Error::Folder || why.error == UserFile::Error::NotRegular)
        return NotRegularFileText(why.mode).toStdString();
    return SystemErrorText(why.osError).toStdString();
}

// A regular file read as a stream, held to the cap as it is read (it may grow
// after it was measured).
class DiskFile : public FeedFile {
public:
    DiskFile(std::string name, UserFile::Stream file, size_t maxBytes)
        : name_(std::move(name)), file_(std::move(file)), maxBytes_(maxBytes) {}
    size_t read(char* buffer, size_t size) override {
        UserFile::Failure why;
        const qint64 r = file_.read(buffer, static_cast<qint64>(size), &why);
        if (r >= 0)
            return static_cast<size_t>(r);
        if (why.error == UserFile::Error::TooLarge)
            throw Error(name_ + ": larger than the " + sizeText(maxBytes_) +
                        " a feed file may hold");
        throw Error(name_ + ": " + failureText(why));
    }

private:
    std::string name_;
    UserFile::Stream file_;
    size_t maxBytes_;
};

class FolderFeed : public Feed {
public:
    FolderFeed(std::string folder, size_t maxFileBytes)
        : Feed(maxFileBytes), folder_(std::move(folder)) {}

    std::unique_ptr<FeedFile> file(const std::string& name) override {
        UserFile::Failure why;
        auto file = UserFile::Stream::open(nativeName(folder_ + "/" + name),
                                           static_cast<qint64>(maxFileBytes_), &why);
        if (!file) {
            if (why.osError == ENOENT)
                return nullptr;
            if (why.error == UserFile::Error::TooLarge)
                throw Error(name + ": larger than the " + sizeText(maxFileBytes_) +
                            " a feed file may hold");
            throw Error(name + ": " + failureText(why));
        }
        return std::make_unique<DiskFile>(name, std::move(*file), maxFileBytes_);
    }

private:
    std::string folder_;
};

// One zip entry, unpacked as it is read. An entry is good only when its data
// ends where its sizes say and its CRC-32 matches: a size cut at a line break
// would otherwise read as a shorter, well-formed file. Stored and deflated
// entries, which feeds use, are read raw and inflated here, so that the end
// of the deflate stream is seen; any other method is left to libzip, which
// checks its CRC once the last byte is read.
class ZipEntryFile : public FeedFile {
public:
    ZipEntryFile(std::string entry, zip_file_t* f, const zip_stat_t& st, bool raw)
        : entry_(std::move(entry)), f_(f), size_(st.size), raw_(raw),
          deflated_(raw && st.comp_method == ZIP_CM_DEFLATE),
          crc_(st.valid & ZIP_STAT_CRC ? std::optional<uLong>(st.crc) : std::nullopt) {
        if (deflated_ && inflateInit2(&z_, -MAX_WBITS) != Z_OK)
            throw Error(entry_ + ": " + SystemErrorText(ENOMEM).toStdString());
    }
    ~ZipEntryFile() override {
        if (deflated_)
            inflateEnd(&z_);
        zip_fclose(f_);
    }

    size_t read(char* buffer, size_t size) override {
        if (checked_)
            return 0;
        if (got_ == size_) {
            checked_ = true;
            checkEnd();
            return 0;
        }
        const size_t n =
            produce(buffer, static_cast<size_t>(std::min<zip_uint64_t>(size, size_ - got_)));
        if (n == 0)
            damaged("it ends before the " + std::to_string(size_) + " bytes its header says");
        seen_ = crc32(seen_, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(n));
        got_ += n;
        return n;
    }

private:
    [[noreturn]] void damaged(const std::string& why) const {
        throw Error(entry_ + ": the zip entry is damaged: " + why);
    }

    // A read libzip refused; its own CRC check (of a stored entry, or of a
    // method it unpacks) says so in the same words as ours.
    [[noreturn]] void readFailed() const {
        if (zip_error_code_zip(zip_file_get_error(f_)) == ZIP_ER_CRC)
            damaged("its CRC-32 does not match");
        throw Error(entry_ + ": " + zip_file_strerror(f_));
    }

    // Up to `max` bytes of the entry's data; 0 at the end of its stream.
    size_t produce(char* out, size_t max) {
        if (!deflated_) {
            const zip_int64_t r = zip_fread(f_, out, max);
            if (r < 0)
                readFailed();
            return static_cast<size_t>(r);
        }
        if (streamEnd_)
            return 0;
        z_.next_out = reinterpret_cast<Bytef*>(out);
        z_.avail_out = static_cast<uInt>(max);
        for (;;) {
            if (z_.avail_in == 0 && !inputEnd_) {
                const zip_int64_t r = zip_fread(f_, in_, sizeof in_);
                if (r < 0)
                    readFailed();
                inputEnd_ = r == 0;
                z_.next_in = reinterpret_cast<Bytef*>(in_);
                z_.avail_in = static_cast<uInt>(r);
            }
            const int rc = inflate(&z_, Z_NO_FLUSH);
            const size_t made = max - z_.avail_out;
            if (rc == Z_STREAM_END) {
                streamEnd_ = true;
                return made;
            }
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                damaged(std::string("its deflated data is broken (") +
                        (z_.msg ? z_.msg : "zlib error " + std::to_string(rc)) + ")");
            if (made > 0)
                return made;
            if (inputEnd_ && z_.avail_in == 0)
                damaged("its deflated data ends before its last block");
        }
    }

    // After the stated size: the data must end there, and its CRC match.
    void checkEnd() {
        char extra;
        if (produce(&extra, 1) > 0)
            damaged("it holds more than the " + std::to_string(size_) + " bytes its header says");
        if (deflated_) {
            // Nothing of the entry's compressed data may follow its stream.
            if (z_.avail_in > 0 || zip_fread(f_, in_, 1) != 0)
                damaged("data follows the end of its deflated stream");
        }
        if (raw_ && crc_ && *crc_ != seen_)
            damaged("its CRC-32 does not match");
    }

    std::string entry_;
    zip_file_t* f_;
    zip_uint64_t size_, got_ = 0;
    const bool raw_, deflated_;
    const std::optional<uLong> crc_;
    uLong seen_ = crc32(0, nullptr, 0);
    bool checked_ = false;
    z_stream z_{};
    char in_[64 * 1024];
    bool inputEnd_ = false, streamEnd_ = false;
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

        const std::string entry = zip_get_name(zip_, index, 0);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip_, index, 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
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
        if (st.size > maxFileBytes_)
            throw Error(entry + ": unpacks to " + std::to_string(st.size) +
                        " bytes, more than the " + sizeText(maxFileBytes_) +
                        " a feed file may hold");
        // Stored and deflated data are read as they lie in the file and
        // checked by ZipEntryFile; other methods libzip unpacks.
        const bool raw = (st.valid & ZIP_STAT_COMP_METHOD) &&
                         (st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE);
        zip_file_t* f = zip_fopen_index(zip_, index, raw ? ZIP_FL_COMPRESSED : 0);
        if (!f)
            throw Error(entry + ": " + zip_strerror(zip_));
        return std::make_unique<ZipEntryFile>(entry, f, st, raw);
    }

private:
    zip_t* zip_;
    std::map<std::string, zip_uint64_t> top_, nested_;
    std::map<std::string, bool> ambiguous_, twiceAtTop_;
};

} // namespace

bool readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error,
                     bool* missing) {
    UserFile::Failure why;
    const auto bytes = UserFile::read(nativeName(path), static_cast<qint64>(maxBytes), &why);
    if (missing)
        *missing = why.osError == ENOENT;
    if (!bytes) {
        error = why.error == UserFile::Error::TooLarge
                    ? "larger than the " + sizeText(maxBytes) + " this tool reads"
                    : failureText(why);
        return false;
    }
    out = bytes->toStdString();
    return true;
}

std::unique_ptr<Feed> Feed::open(const std::string& path, size_t maxFileBytes) {
    UserFile::Failure why;
    // A zip file's own bound is on its entries, each held to maxFileBytes.
    auto file = UserFile::Stream::open(nativeName(path), UserFile::kUnbounded, &why);
    if (why.error == UserFile::Error::Folder)
        return std::make_unique<FolderFeed>(path, maxFileBytes);
    if (why.error == UserFile::Error::NotRegular)
        throw Error("neither a folder nor a regular file");
    if (!file)
        throw Error(SystemErrorText(why.osError).toStdString());
    int code = 0;
    const int fd = file->release();
    zip_t* zip = zip_fdopen(fd, ZIP_RDONLY, &code);
    if (!zip) {
        ::close(fd);
        if (code == ZIP_ER_NOZIP)
            throw Error("not a zip file (a feed is a zip file or the folder it unpacks to)");
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        std::string message =
            std::string("cannot be read as a zip file: ") + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw Error(message);
    }
    return std::make_unique<ZipFeed>(zip, maxFileBytes);
}

} // namespace gtfs

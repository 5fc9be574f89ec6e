#include "GtfsFeed.h"

#include "GtfsCsv.h"

#include "companion/SystemErrorText.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gtfs {

namespace {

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
    int release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

class FolderFeed : public Feed {
public:
    FolderFeed(std::string folder, size_t maxFileBytes)
        : Feed(maxFileBytes), folder_(std::move(folder)) {}

    bool read(const std::string& name, std::string& out) override {
        const std::string path = folder_ + "/" + name;
        std::string error;
        bool missing = false;
        if (readRegularFile(path, maxFileBytes_, out, error, &missing))
            return true;
        if (missing)
            return false;
        throw Error(name + ": " + error);
    }

private:
    std::string folder_;
};

class ZipFeed : public Feed {
public:
    ZipFeed(zip_t* zip, size_t maxFileBytes) : Feed(maxFileBytes), zip_(zip) {
        // Feeds are zipped either flat or as one folder; both are taken.
        const zip_int64_t n = zip_get_num_entries(zip_, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            const char* raw = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0);
            if (!raw)
                continue;
            std::string name = raw;
            while (!name.empty() && name.back() == '/')
                name.pop_back();
            const size_t slash = name.find('/');
            if (slash == std::string::npos)
                top_[name] = static_cast<zip_uint64_t>(i);
            else if (name.find('/', slash + 1) == std::string::npos) {
                auto [it, added] =
                    nested_.emplace(name.substr(slash + 1), static_cast<zip_uint64_t>(i));
                if (!added)
                    ambiguous_[it->first] = true;
            }
        }
    }
    ~ZipFeed() override { zip_discard(zip_); }

    bool read(const std::string& name, std::string& out) override {
        zip_uint64_t index;
        if (auto it = top_.find(name); it != top_.end())
            index = it->second;
        else if (auto nested = nested_.find(name); nested != nested_.end()) {
            if (ambiguous_.count(name))
                throw Error(name + ": the zip file holds it in more than one folder");
            index = nested->second;
        } else
            return false;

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

        zip_file_t* f = zip_fopen_index(zip_, index, 0);
        if (!f)
            throw Error(entry + ": " + zip_strerror(zip_));
        out.resize(static_cast<size_t>(st.size));
        size_t got = 0;
        std::string error;
        while (got < out.size()) {
            const zip_int64_t r = zip_fread(f, out.data() + got, out.size() - got);
            if (r < 0) {
                error = zip_file_strerror(f);
                break;
            }
            if (r == 0)
                break;
            got += static_cast<size_t>(r);
        }
        // libzip checks the CRC once the last byte is read; a short entry fails there.
        char extra;
        if (error.empty() && got == out.size() && zip_fread(f, &extra, 1) < 0)
            error = zip_file_strerror(f);
        zip_fclose(f);
        if (!error.empty())
            throw Error(entry + ": " + error);
        if (got != out.size())
            throw Error(entry + ": the zip entry is shorter than its header says");
        return true;
    }

private:
    zip_t* zip_;
    std::map<std::string, zip_uint64_t> top_, nested_;
    std::map<std::string, bool> ambiguous_;
};

} // namespace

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
    if (S_ISDIR(st.st_mode))
        return std::make_unique<FolderFeed>(path, maxFileBytes);
    if (!S_ISREG(st.st_mode))
        throw Error("neither a folder nor a regular file");
    // Back to blocking reads for libzip, now that the file is known to be regular.
    ::fcntl(fd.fd, F_SETFL, ::fcntl(fd.fd, F_GETFL) & ~O_NONBLOCK);
    int code = 0;
    zip_t* zip = zip_fdopen(fd.fd, ZIP_RDONLY, &code);
    if (!zip) {
        if (code == ZIP_ER_NOZIP)
            throw Error("not a zip file (a feed is a zip file or the folder it unpacks to)");
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        std::string message =
            std::string("cannot be read as a zip file: ") + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw Error(message);
    }
    fd.release(); // zip_discard closes it
    return std::make_unique<ZipFeed>(zip, maxFileBytes);
}

} // namespace gtfs

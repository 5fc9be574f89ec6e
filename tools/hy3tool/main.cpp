// hy3tool: turns fare data files (.hy3) into CSV and back, and checks them.
#include "GtfsImport.h"
#include "Hy3Csv.h"
#include "ReviewCommands.h"
#include "TableCommand.h"

#include "companion/AtomicWriter.h"
#include "companion/SystemErrorText.h"
#include "companion/UserFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kUsage[] =
    "usage: hy3tool dump FILE.hy3               CSV (UTF-8) to standard output\n"
    "       hy3tool build FILE.csv -o FILE.hy3  fare data file from CSV\n"
    "       hy3tool check FILE.hy3              validate, print the record count\n"
    "       hy3tool lint FILE.hy3 [--json] [--sound-column N]   what the display cannot show\n"
    "       hy3tool diff A.hy3 B.hy3 [--fares] [--csv]   what changed from A to B\n"
    "       hy3tool table FILE.hy3 -o TABLE.pdf|TABLE.csv [--boarding-down] [--a3]\n"
    "                                           the fare table as operators print it\n"
    "       hy3tool --help | --version\n";

int failWith(const QString& file, const std::string& message) {
    std::fprintf(stderr, "hy3tool: %s: %s\n", file.toLocal8Bit().constData(), message.c_str());
    return 1;
}

// Every file hy3tool writes: whole or not at all, never over a device.
int saveAtomically(const QString& out, const QByteArray& bytes) {
    if (const auto why = writeFileAtomically(out, bytes))
        return failWith(out, why->toStdString());
    return 0;
}

// Reads fare file `in` (never more than one can hold) and hands its bytes to
// `use`; a file that cannot be read, or a hy3::Error thrown by `use`, is
// reported against `in`.
template <class Use> int withFareFile(const QString& in, Use use) {
    try {
        return use(hy3::readHy3File(in));
    } catch (const hy3::Error& e) {
        return failWith(in, e.what());
    }
}

int dump(const QString& in) {
    return withFareFile(in, [&](const QByteArray& bytes) {
        const auto records = hy3::readHy3(bytes);
        for (size_t k = 0; k < records.size(); ++k)
            if (!hy3::nameIsCanonical(records[k].name))
                std::fprintf(stderr,
                             "hy3tool: %s: warning: record %zu: the name uses a code that code "
                             "page 932 holds twice; build will write the other one\n",
                             in.toLocal8Bit().constData(), k + 1);
        const QByteArray csv = hy3::writeCsv(records);
        if (std::fwrite(csv.constData(), 1, static_cast<size_t>(csv.size()), stdout) !=
                static_cast<size_t>(csv.size()) ||
            std::fflush(stdout) != 0)
            return failWith(QStringLiteral("standard output"),
                            SystemErrorText(errno).toStdString());
        return 0;
    });
}

int check(const QString& in) {
    return withFareFile(in, [&](const QByteArray& bytes) {
        const auto records = hy3::readHy3(bytes);
        std::printf("%s: %zu records\n", in.toLocal8Bit().constData(), records.size());
        return 0;
    });
}

// The CSV is read as a stream, so it is opened here rather than read whole:
// only a regular file, opened without blocking, so that a FIFO cannot hang
// the tool.
bool openRegular(const QString& path, QFile& f, std::string& error) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = SystemErrorText(errno).toStdString();
        return false;
    }
    struct stat st {};
    UserFile::Error bad = UserFile::Error::None;
    int e = 0;
    if (::fstat(fd, &st) != 0) {
        bad = UserFile::Error::Unreadable;
        e = errno;
    } else if (S_ISDIR(st.st_mode)) {
        bad = UserFile::Error::Folder;
    } else if (!S_ISREG(st.st_mode)) {
        bad = UserFile::Error::NotRegular;
    }
    if (bad != UserFile::Error::None) {
        ::close(fd);
        error = UserFile::describe(bad, e).toStdString();
        return false;
    }
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = f.errorString().toStdString();
        return false;
    }
    return true;
}

int build(const QString& in, const QString& out) {
    if (const auto clash = gtfs::sameFileClash({{"the CSV", in}, {"-o", out}})) {
        std::fprintf(stderr, "hy3tool: %s\n", clash->c_str());
        return 2;
    }
    QFile f;
    std::string error;
    if (!openRegular(in, f, error))
        return failWith(in, error);
    QByteArray hy3;
    try {
        hy3 = hy3::writeHy3(hy3::readCsv(f));
    } catch (const hy3::Error& e) {
        return failWith(in, e.what());
    }
    return saveAtomically(out, hy3);
}

} // namespace

int main(int argc, char** argv) {
    auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    auto rest = [&] {
        QStringList words;
        for (int i = 2; i < argc; ++i)
            words << arg(i);
        return words;
    };
    if (argc == 2 && (arg(1) == "-h" || arg(1) == "--help")) {
        std::fputs(kUsage, stdout);
        std::fputs(gtfs::kImportGtfsUsage, stdout);
        return 0;
    }
    if (argc == 2 && (arg(1) == "-v" || arg(1) == "--version")) {
        std::puts("hy3tool (rid860) " RID_VERSION);
        return 0;
    }
    if (argc >= 2 && arg(1) == "import-gtfs")
        return gtfs::runImportGtfs(rest(), saveAtomically);
    if (argc == 3 && arg(1) == "dump")
        return dump(arg(2));
    if (argc == 3 && arg(1) == "check")
        return check(arg(2));
    if (argc >= 2 && arg(1) == "lint")
        return lintCommand(rest());
    if (argc >= 2 && arg(1) == "diff")
        return diffCommand(rest());
    if (argc >= 2 && arg(1) == "table")
        return tableCommand(rest(), saveAtomically);
    if (argc == 5 && arg(1) == "build") {
        if (arg(3) == "-o")
            return build(arg(2), arg(4));
        if (arg(2) == "-o")
            return build(arg(4), arg(3));
    }
    std::fputs(kUsage, stderr);
    std::fputs(gtfs::kImportGtfsUsage, stderr);
    return 2;
}

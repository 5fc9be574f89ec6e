// hy3tool: turns fare data files (.hy3) into CSV and back, checks them, imports
// them from open data and makes their announcement files.
#include "AnnounceCommand.h"
#include "GtfsImport.h"
#include "Hy3Csv.h"
#include "ReviewCommands.h"
#include "TableCommand.h"

#include "companion/AtomicWriter.h"
#include "companion/ControlText.h"
#include "companion/Cp932.h"
#include "companion/SystemErrorText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Goes to standard output when help is asked for and to standard error when the command line fits
// nothing, followed both times by the texts of import-gtfs and announce, which are kept beside
// those commands.
const char kUsage[] =
    "usage: hy3tool dump FILE.hy3               CSV (UTF-8) to standard output\n"
    "       hy3tool build FILE.csv -o FILE.hy3  fare data file from CSV\n"
    "       hy3tool check FILE.hy3              validate, print the record count\n"
    "       hy3tool lint FILE.hy3 [--json] [--sound-column N] [--lang ja]   what the display "
    "cannot show\n"
    "       hy3tool diff A.hy3 B.hy3 [--fares] [--csv]   what changed from A to B\n"
    "       hy3tool table FILE.hy3 -o TABLE.pdf|TABLE.csv [--boarding-down] [--a3]\n"
    "                                           the fare table as operators print it\n"
    "       hy3tool --help | --version\n";

// Returns 1, so a caller can report and leave in one statement. Status 1 means the work on a file
// failed, 2 that the command line itself was wrong.
int failWith(const QString& file, const std::string& message) {
    PrintText(stderr, QStringLiteral("hy3tool: %1: %2\n")
                          .arg(ShowControls(file), QString::fromStdString(message)));
    return 1;
}

// Every file hy3tool writes: whole or not at all, never over a device.
int saveAtomically(const QString& out, const QByteArray& bytes) {
    // A value here is the reason the write failed; an empty optional means the file was written.
    if (const auto why = writeFileAtomically(out, bytes))
        return failWith(out, why->toStdString());
    return 0;
}

// Reads fare file `in` (never more than one can hold) and hands its bytes to
// `use`; a file that cannot be read, or a hy3::Error thrown by `use`, is
// reported against `in`.
template <class Use> int withFareFile(const QString& in, Use use) {
    try {
        // `use` runs inside the try, so an error in decoding is reported the same way as one in
        // reading, and its return value becomes the exit status.
        return use(hy3::readHy3File(in));
    } catch (const hy3::Error& e) {
        return failWith(in, e.what());
    }
}

int dump(const QString& in) {
    return withFareFile(in, [&](const QByteArray& bytes) {
        const auto records = hy3::readHy3(bytes);
        for (size_t k = 0; k < records.size(); ++k) {
            // Warnings go to standard error, which keeps a redirected CSV free of them, and they
            // leave the exit status at 0. Records are counted from 1, so k = 0 is called record 1.
            const auto warn = [&](const char* what) {
                PrintText(stderr, QStringLiteral("hy3tool: %1: warning: record %2: %3\n")
                                      .arg(ShowControls(in))
                                      .arg(k + 1)
                                      .arg(QString::fromUtf8(what)));
            };
            if (!hy3::nameIsCanonical(records[k].name))
                warn("the name uses a code that code page 932 holds twice; build will write the "
                     "other one");
            if (HasControls(Cp932::decodeLenient(records[k].name)))
                warn("the name holds control characters, shown here as pictures (␛ for ESC); "
                     "build refuses them");
        }
        // Shown as every tool shows them, so that a name cannot drive the
        // terminal; such a name could not be built back either way.
        PrintText(stdout, QString::fromUtf8(hy3::writeCsv(records)));
        // Output is buffered, so a full disk or closed pipe may show only at the flush. Without
        // this test a cut-off CSV would still end with status 0.
        if (std::ferror(stdout) || std::fflush(stdout) != 0)
            return failWith(QStringLiteral("standard output"),
                            SystemErrorText(errno).toStdString());
        return 0;
    });
}

// The check is the decoding itself: readHy3 throws on data it refuses, withFareFile turns that
// into status 1, and the count is printed only when the whole file was read.
int check(const QString& in) {
    return withFareFile(in, [&](const QByteArray& bytes) {
        const auto records = hy3::readHy3(bytes);
        PrintText(stdout,
                  QStringLiteral("%1: %2 records\n").arg(ShowControls(in)).arg(records.size()));
        return 0;
    });
}

int build(const QString& in, const QString& out) {
    // Tested before anything is read or written, so naming one file as both source and target ends
    // with status 2 and leaves it as it was.
    if (const auto clash = gtfs::sameFileClash({{"the CSV", in}, {"-o", out}})) {
        PrintText(stderr, QStringLiteral("hy3tool: %1\n").arg(QString::fromStdString(*clash)));
        return 2;
    }
    QByteArray hy3;
    // The whole file is made in memory first. A CSV that cannot be read or encoded is reported
    // against the input, and an existing output file is not touched.
    try {
        hy3 = hy3::writeHy3(hy3::readCsvFile(in));
    } catch (const hy3::Error& e) {
        return failWith(in, e.what());
    }
    return saveAtomically(out, hy3);
}

} // namespace

int main(int argc, char** argv) {
    auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    // The words after the command: `hy3tool lint a.hy3 --json` gives {"a.hy3", "--json"}. Without
    // a third word the list is empty, and the command has to deal with that.
    auto rest = [&] {
        QStringList words;
        for (int i = 2; i < argc; ++i)
            words << arg(i);
        return words;
    };
    if (argc == 2 && (arg(1) == "-h" || arg(1) == "--help")) {
        std::fputs(kUsage, stdout);
        std::fputs(gtfs::kImportGtfsUsage, stdout);
        std::fputs(announce::kAnnounceUsage, stdout);
        return 0;
    }
    if (argc == 2 && (arg(1) == "-v" || arg(1) == "--version")) {
        // The version is joined to the text by the compiler, so RID_VERSION has to be a string
        // literal.
        std::puts("hy3tool (rid860) " RID_VERSION);
        return 0;
    }
    if (argc >= 2 && arg(1) == "announce")
        return announce::runAnnounce(rest(), saveAtomically);
    if (argc >= 2 && arg(1) == "import-gtfs")
        return gtfs::runImportGtfs(rest());
    // dump and check take exactly one file; with more or fewer words they fall through to the
    // usage text and status 2.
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
    // Takes -o on either side of the CSV: `build a.csv -o b.hy3` has it as word 3, `build -o b.hy3
    // a.csv` as word 2. Five words without -o in either place end at the usage text.
    if (argc == 5 && arg(1) == "build") {
        if (arg(3) == "-o")
            return build(arg(2), arg(4));
        if (arg(2) == "-o")
            return build(arg(4), arg(3));
    }
    std::fputs(kUsage, stderr);
    std::fputs(gtfs::kImportGtfsUsage, stderr);
    std::fputs(announce::kAnnounceUsage, stderr);
    return 2;
}

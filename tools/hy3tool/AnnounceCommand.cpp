/*
 * Makes a route's announcement file out of the stops in its fare file. runAnnounce drives it: it
 * sorts the arguments, works out where the words file is, asks refusal whether the output may be
 * written, then reads stops, template and words. These go through makeAnnouncements and
 * encodeAnnouncements, and the bytes are handed to the caller's save function once the earlier
 * steps have succeeded. Wrong usage ends with status 2, a failure in reading or making with 1, and
 * a failed save with the status save returned.
 */
#include "AnnounceCommand.h"

#include "Hy3Csv.h"

#include "companion/ControlText.h"
#include "companion/Cp932.h"
#include "companion/UserFile.h"
#include "sound/SpeechSettings.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace announce {

const char kAnnounceUsage[] =
    "       hy3tool announce ROUTE.hy3 -o ROUTEtp.csv [--template FILE] [--words FILE]\n"
    "                        [--destination TEXT] [--via TEXT] [--no-english] [--force]\n"
    "                                           the route's announcement file from its stops\n";

const char kOptionsHelp[] =
    "  --template FILE    the words and flags of each kind of entry (UTF-8; see\n"
    "                     announce-template.txt beside the demo routes)\n"
    "                       e.g. --template my-template.txt\n"
    "  --destination TEXT the destination the opening names; the last stop\n"
    "                     when left out\n"
    "                       e.g. --destination 山寺温泉\n"
    "  --via TEXT         the opening says \"このバスは<TEXT>経由、...\"\n"
    "                       e.g. --via 星見ヶ原\n"
    "  --no-english       no English entries, though the stops have English names\n"
    "  --force            replace an announcement file that is already there\n";

namespace {

// A file name in a message, its control characters shown.
std::string shown(const QString& path) {
    return ShowControls(path).toStdString();
}

// This is a printf format whose one %s takes kOptionsHelp. A literal percent sign added here must
// be doubled, while one in kOptionsHelp prints as it is.
const char kAnnounceHelp[] =
    "usage: hy3tool announce ROUTE.hy3 -o ROUTEtp.csv [options]\n"
    "\n"
    "The announcement file of a route, made from its stops as route buses announce:\n"
    "an opening at the first stop, \"次は、<stop>です。\" stepping the fare display to\n"
    "each later stop (\"次は、終点、<stop>です。\" at the last), a closing; after each\n"
    "an English entry where the stop has an English name in the route's words file.\n"
    "\n"
    "  -o FILE            the announcement file written (code page 932, CR LF)\n"
    "                       e.g. -o 7tp.csv\n"
    "  --words FILE       the route's words file, with the stops' English names\n"
    "                     (\"表記,よみ,English name\"); <route>-words.txt beside\n"
    "                     the output when left out\n"
    "                       e.g. --words 7-words.txt\n"
    "%s"
    "\n"
    "example: hy3tool announce 7.hy3 -o 7tp.csv --via 星見ヶ原\n";

// Template and words files are small; a larger one is no such file.
constexpr qint64 kMaxTemplateBytes = 1 << 20;
constexpr qint64 kMaxWordsBytes = 4 << 20; // as much as the speech engine reads

QByteArray readInput(const QString& path, qint64 maxBytes, bool missingIsEmpty) {
    UserFile::Failure why;
    const auto bytes = UserFile::read(path, maxBytes, &why);
    if (bytes)
        return *bytes;
    // Just the Missing failure is forgiven. A file that is there but fails to read still throws,
    // so its contents are not silently left out.
    if (missingIsEmpty && why.error == UserFile::Error::Missing)
        return {};
    throw Error(shown(path) + ": " + UserFile::describe(why).toStdString());
}

} // namespace

// The return value says whether the word was recognised, ok whether it was complete: "--via" as
// the last word returns true with ok false. Giving an option twice keeps the later value.
bool takeOption(const QStringList& args, qsizetype& i, Options& options, bool& ok, bool withWords) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // Picks the member that receives the value; null means the word takes no value or is not known
    // here. With withWords false, --words also gives null and is left to the caller.
    QString* value = a == u"--template"             ? &options.templatePath
                     : a == u"--destination"        ? &options.destination
                     : a == u"--via"                ? &options.via
                     : withWords && a == u"--words" ? &options.words
                                                    : nullptr;
    if (value) {
        if (!hasValue) {
            ok = false;
            return true;
        }
        *value = args[++i];
        return true;
    }
    if (a == u"--no-english") {
        options.english = false;
        return true;
    }
    if (a == u"--force") {
        options.force = true;
        return true;
    }
    return false;
}

// The text starts with "is" because the caller prints the output's name in front of it. The inputs
// are compared before force is looked at, so --force does not lift that refusal.
std::string refusal(const QString& out, const Options& options, const QStringList& inputs) {
    for (const QString& in : inputs)
        if (UserFile::sameFile(out, in))
            return "is also " + shown(in) + ", which it would destroy; name another file";
    if (!options.force && UserFile::exists(out))
        return "is there already (a hand-written announcement file would be lost); --force "
               "replaces it";
    return {};
}

Template loadTemplate(const Options& options) {
    if (options.templatePath.isEmpty())
        return builtInTemplate();
    // Reading stays outside the try because readInput already names the file in its errors. Those
    // of parseTemplate start with a line number and get the name added below.
    const QByteArray bytes = readInput(options.templatePath, kMaxTemplateBytes, false);
    try {
        return parseTemplate(bytes);
    } catch (const Error& e) {
        throw Error(shown(options.templatePath) + ": " + e.what());
    }
}

std::map<QString, WordsFile::Line> loadWords(const QString& path) {
    if (path.isEmpty())
        return {};
    return readWords(readInput(path, kMaxWordsBytes, true));
}

// completeBaseName drops only the last suffix, so 7.b.hy3 gives "7.b", which is no number and is
// returned as it stands. So is a digit string too large for 64 bits.
QString routeNumberOf(const QString& fareFile) {
    const QString base = QFileInfo(fareFile).completeBaseName();
    bool ok = false;
    const qulonglong n = base.toULongLong(&ok);
    return ok ? QString::number(n) : base;
}

std::string summary(const QString& out, const Announcements& a, int stops, bool english,
                    const QString& wordsPath) {
    std::string s = shown(out) + ": " + std::to_string(a.entries.size()) + " announcements for " +
                    std::to_string(stops) + (stops == 1 ? " stop" : " stops");
    // When English was wanted but none came out, the message gives the reason, which is found by
    // checking whether the words file exists. With english false nothing is added.
    if (a.english > 0)
        s += ", " + std::to_string(a.english) + " of them in English";
    else if (english && !wordsPath.isEmpty())
        s += ", none in English (" + shown(wordsPath) +
             (UserFile::exists(wordsPath) ? " gives no stop an English name)" : " is not there)");
    return s;
}

int runAnnounce(const QStringList& args, const SaveFile& save) {
    QString in, out;
    Options options;
    bool ok = true;
    for (qsizetype i = 0; i < args.size() && ok; ++i) {
        const QString& a = args[i];
        if (a == u"-h" || a == u"--help") {
            std::printf(kAnnounceHelp, kOptionsHelp);
            return 0;
        }
        // A missing value also returns true; the continue then leads to the loop's test of ok,
        // which ends the parsing.
        if (takeOption(args, i, options, ok, true))
            continue;
        // An -o with no word after it fails this test and ends in the last branch because of its
        // dash. So does a second plain word: in "7.hy3 8.hy3" the second finds in already filled.
        if (a == u"-o" && i + 1 < args.size())
            out = args[++i];
        else if (!a.startsWith(u'-') && in.isEmpty())
            in = a;
        else
            ok = false;
    }
    if (!ok || in.isEmpty() || out.isEmpty()) {
        std::fputs("usage:\n", stderr);
        std::fputs(kAnnounceUsage, stderr);
        std::fputs("       hy3tool announce --help        every option, with examples\n", stderr);
        return 2;
    }
    // Returns 1 so that a failing step can end with "return fail(...)". Both texts go into one arg
    // call, which keeps a %2 inside a file name from being replaced by the message.
    const auto fail = [](const QString& where, const std::string& message) {
        PrintText(stderr, QStringLiteral("hy3tool: %1: %2\n")
                              .arg(ShowControls(where), QString::fromStdString(message)));
        return 1;
    };
    QString wordsPath = options.words;
    if (wordsPath.isEmpty()) {
        // Where the program will look for the route's words: beside its
        // announcement file; for an output not so named, beside the fare file.
        wordsPath = SpeechSettings::routeWordsPath(out);
        if (wordsPath.isEmpty()) {
            const QFileInfo fare(in);
            wordsPath = fare.dir().filePath(fare.completeBaseName() + QStringLiteral("-words.txt"));
        }
    }
    // The words file is listed even when its path was worked out above, so the output cannot
    // replace it. The check comes before the fare file is read.
    const QStringList inputs{in, options.templatePath, wordsPath};
    if (const std::string why = refusal(out, options, inputs); !why.empty())
        return fail(out, why);

    Route route;
    try {
        // A name that does not decode becomes an empty one instead of being skipped, so stop
        // positions still match the records.
        for (const hy3::Record& r : hy3::readHy3(hy3::readHy3File(in)))
            route.stops << Cp932::decode(r.name).value_or(QString());
    } catch (const hy3::Error& e) {
        return fail(in, e.what());
    }
    if (route.stops.isEmpty())
        return fail(in, "the route has no stop");
    route.number = routeNumberOf(in);
    route.destination = options.destination;
    route.via = options.via;
    route.english = options.english;
    Template tmpl;
    try {
        tmpl = loadTemplate(options);
        route.words = loadWords(wordsPath);
    } catch (const Error& e) { // it names its file
        PrintText(stderr, QStringLiteral("hy3tool: %1\n").arg(QString::fromUtf8(e.what())));
        return 1;
    }
    Announcements a;
    TapeFile file;
    try {
        a = makeAnnouncements(route, tmpl);
        file = encodeAnnouncements(a, route);
    } catch (const Error& e) {
        return fail(in, e.what());
    }
    // Notes are warnings: they go to stderr and leave the exit status alone.
    for (const QString& note : a.notes)
        PrintText(stderr, QStringLiteral("hy3tool: %1: note: %2\n").arg(ShowControls(in), note));
    if (!file.encodingNote.isEmpty())
        PrintText(
            stderr,
            QStringLiteral("hy3tool: %1: note: %2\n").arg(ShowControls(out), file.encodingNote));
    // save has already reported its failure, so its status is passed on without a message and no
    // summary is printed.
    if (const int rc = save(out, file.bytes))
        return rc;
    PrintText(stdout, QString::fromStdString(summary(out, a, static_cast<int>(route.stops.size()),
                                                     route.english, wordsPath)) +
                          QLatin1Char('\n'));
    return 0;
}

} // namespace announce

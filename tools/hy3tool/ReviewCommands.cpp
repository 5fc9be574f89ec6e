/*
 * Runs the lint and diff subcommands: it parses the words after the command, loads the fare files
 * into stop tables, hands them to the review functions and prints what these return. Both commands
 * use one loader, which words its own failures, so the callers only choose an exit code. Results
 * go to stdout and errors to stderr, so the output can be piped. lint needs the GUI application
 * before it can probe characters; diff draws nothing and makes none.
 */
#include "ReviewCommands.h"

#include "Hy3Csv.h"
#include "OffscreenApp.h"
#include "RouteDiff.h"
#include "RouteLint.h"
#include "TapeWalk.h"

#include "companion/ControlText.h"
#include "fare/DataIo.h"

#include <cstdio>
#include <memory>

namespace {

const char kLintUsage[] =
    "usage: hy3tool lint FILE.hy3 [--json] [--sound-column N] [--lang ja|en]\n";
const char kDiffUsage[] = "usage: hy3tool diff A.hy3 B.hy3 [--fares] [--csv]\n";

// JSON says every control character as an escape already.
void printJson(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// A route read as hy3tool reads every fare file: strictly, and only from a
// regular file.
struct Route {
    // Kept on the heap, so a Route on the stack stays small whatever size a StopTable has.
    std::unique_ptr<StopTable> table = std::make_unique<StopTable>();
    int count = 0;
};

// Returns false after printing one line with the path and the reason, and the caller must then not
// use route. The path goes through ShowControls because a file name can hold control characters
// that a terminal would obey.
bool load(const QString& path, Route& route) {
    try {
        const QByteArray bytes = hy3::readHy3File(path);
        route.count =
            ParseFareData(bytes.constData(), bytes.size(), *route.table, FareReadMode::Strict);
    } catch (const std::runtime_error& e) {
        // hy3::Error for a file that cannot be read, RidError for one that does not parse
        PrintText(stderr, QStringLiteral("hy3tool: %1: %2\n")
                              .arg(ShowControls(path), QString::fromUtf8(e.what())));
        return false;
    }
    return true;
}

} // namespace

// An option that takes a value matches only when another word follows it, so a trailing --lang
// falls through to the usage text and returns 2, as a second file name does.
int lintCommand(const QStringList& args) {
    QString file;
    bool json = false;
    int soundColumn = 0;
    review::Language language = review::Language::English;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--lang") && i + 1 < args.size()) {
            const QString lang = args[++i];
            if (lang != QLatin1String("ja") && lang != QLatin1String("en")) {
                std::fputs("hy3tool: --lang takes ja or en\n", stderr);
                return 2;
            }
            language = lang == QLatin1String("ja") ? review::Language::Japanese
                                                   : review::Language::English;
        } else if (a == QLatin1String("--sound-column") && i + 1 < args.size()) {
            bool ok = false;
            // toInt clears ok for text that is not a number, so a word such as abc is refused just
            // as 0 is.
            soundColumn = args[++i].toInt(&ok);
            if (!ok || soundColumn < 1 || soundColumn > StopTable::kColumns) {
                std::fprintf(stderr, "hy3tool: --sound-column takes a column from 1 to %d\n",
                             StopTable::kColumns);
                return 2;
            }
        } else if (file.isEmpty() && !a.startsWith(u'-')) {
            file = a;
        } else {
            std::fputs(kLintUsage, stderr);
            return 2;
        }
    }
    if (file.isEmpty()) {
        std::fputs(kLintUsage, stderr);
        return 2;
    }

    Route route;
    if (!load(file, route))
        return 1;

    // Whether a character lights any dot is asked of the stop-name line's own
    // sampling surface, which draws with fonts.
    const auto app = offscreenApplication();

    // app is declared before the options and the probe, so it is destroyed after them and fonts
    // stay usable for as long as the probe exists.
    review::LintOptions options;
    options.soundColumn = soundColumn;
    options.drawsDots = review::StopNameDotProbe();
    auto findings = review::LintRoute(*route.table, route.count, options);
    // The announcement file beside the route, walked as rid860-speak --walk
    // walks it: its findings are the route's too.
    const QString tape = review::TapeFileBeside(file);
    // Findings below this index are about the route and the rest about the tape; the text output
    // picks the file name to print by it.
    const size_t tapeFrom = findings.size();
    if (!tape.isEmpty()) {
        const review::Walk walk = review::WalkTape(file, tape, review::EnglishNamesBeside(tape));
        // A tape that does not load becomes a finding, not a failure: the route's own findings are
        // still printed and the exit code stays 0.
        if (!walk.error.isEmpty()) {
            review::Finding f;
            f.kind = QStringLiteral("tape-does-not-load");
            f.message = walk.error;
            findings.push_back(f);
        }
        findings.insert(findings.end(), walk.findings.begin(), walk.findings.end());
    }
    if (json) {
        printJson(review::FindingsJson(file, route.count, findings, language));
    } else {
        for (size_t i = 0; i < findings.size(); ++i)
            PrintText(stdout,
                      review::FormatFinding(i < tapeFrom ? file : tape, findings[i], language) +
                          u'\n');
    }
    std::fflush(stdout);
    return 0;
}

int diffCommand(const QStringList& args) {
    QStringList files;
    bool csv = false, fares = false;
    bool unknown = false;
    for (const QString& a : args) {
        if (a == QLatin1String("--csv"))
            csv = true;
        else if (a == QLatin1String("--fares"))
            fares = true;
        else if (!a.startsWith(u'-'))
            files << a;
        else
            unknown = true;
    }
    if (unknown || files.size() != 2) {
        std::fputs(kDiffUsage, stderr);
        return 2;
    }
    Route a, b;
    // The second file is not read when the first fails, so one error line is printed. The code is
    // 2 because 1 already means that the routes differ.
    if (!load(files[0], a) || !load(files[1], b))
        return 2;
    // With --fares a stop paired as renamed is no change by itself, so such a pair of routes can
    // still end in exit code 0.
    const auto changes = fares ? review::DiffFares(*a.table, a.count, *b.table, b.count)
                               : review::DiffRoutes(*a.table, a.count, *b.table, b.count);
    if (changes.empty())
        return 0;
    if (csv) {
        PrintText(stdout, QString::fromUtf8(fares ? review::FareChangesCsv(changes)
                                                  : review::ChangesCsv(changes)));
    } else {
        for (const auto& c : changes)
            PrintText(stdout, review::FormatChange(c) + u'\n');
    }
    std::fflush(stdout);
    return 1;
}

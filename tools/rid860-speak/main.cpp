// rid860-speak: reads texts aloud with the program's own speech engine, so
// that announcements can be checked before a trip.
#include "hy3tool/RouteLint.h"
#include "hy3tool/TapeWalk.h"

#include "companion/AtomicWriter.h"
#include "companion/ControlText.h"
#include "companion/SystemErrorText.h"
#include "companion/UserFile.h"
#include "fare/DataIo.h"
#include "fare/FareFormat.h"
#include "fare/StopTable.h"
#include "sound/EspeakSpeechEngine.h"
#include "sound/EspeakVoice.h"
#include "sound/KTape.h"
#include "sound/KanaReader.h"
#include "sound/MixerDevice.h"
#include "sound/SpeechSettings.h"
#include "sound/SpeechSynth.h"
#include "sound/TapeData.h"
#include "sound/WavFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

const char kUsage[] =
    "Usage: rid860-speak [--reading] [-o FILE.wav] [--csv FILE] [--route ROUTE.hy3] [TEXT...]\n"
    "       rid860-speak --check FILE...\n"
    "       rid860-speak --names ROUTE.hy3 | --names NAMES.txt\n"
    "       rid860-speak --walk ROUTE.hy3 ROUTEtp.csv\n"
    "Reads each TEXT aloud in Japanese, as the fare display's announcements are.\n"
    "\n"
    "  --check FILE  say whether an announcement file (<route>tp.csv) loads and,\n"
    "                if not, at which line and why; nothing is spoken\n"
    "  --csv FILE    also take the texts of an announcement file (<route>tp.csv),\n"
    "                read with the route's own words (<route>-words.txt beside it)\n"
    "  --names FILE  print each stop name of a fare file, the reading the voice is\n"
    "                given and where it came from (route, words, gazetteer,\n"
    "                dictionary, guess), and ok or check, tab-separated: check the\n"
    "                readings marked check and put the right ones in the route's\n"
    "                words file.\n"
    "                FILE.txt: stop names, one a line (UTF-8 or code page 932),\n"
    "                read as one route\n"
    "  --walk ROUTE.hy3 ROUTEtp.csv\n"
    "                the route set and every press of 送り to the last entry, run by\n"
    "                the control panel's own logic without windows or sound: one line\n"
    "                a press (press, entry, step or -, the stop then shown, the chime,\n"
    "                the words the voice is given), then what to look at: stops never\n"
    "                shown or shown twice, a step at the last stop, an entry naming a\n"
    "                stop other than the one shown\n"
    "  --reading     print the kana reading the voice is given, one line per text\n"
    "  --route FILE  read the texts on a route (a fare file, or NAMES.txt): its\n"
    "                stops tell where it runs, and a stop in a text is read as\n"
    "                --names reads it, with the stop-name rules; other text gets\n"
    "                only the rules that hold in any text\n"
    "  -o FILE.wav   write the speech to a WAV file instead of playing it\n"
    "  -h, --help    show this help\n"
    "  -v, --version show the version number\n"
    "\n"
    "A route's own readings (lines \"表記,よみ\" in <route>-words.txt) come before\n"
    "your own, which come before everything else.\n"
    "Speed, pitch and volume come from the speech settings file, your own\n"
    "readings of words (lines \"表記,よみ\") from the words file beside it:\n"
    "  %s\n"
    "  %s\n";

// Announcement files are read as the program reads them.
std::optional<TapeData> readTapeFile(const QString& path, QString* why) {
    UserFile::Failure failure;
    const auto bytes = UserFile::read(path, KTape::kMaxFileBytes, &failure);
    if (!bytes) {
        *why = UserFile::describe(failure);
        return std::nullopt;
    }
    return parseTapeData(*bytes);
}

// --check: 0 when every file loads.
int check(const QStringList& files) {
    int rc = 0;
    for (const QString& file : files) {
        QString why;
        const auto data = readTapeFile(file, &why);
        if (data && data->ok()) {
            PrintText(stdout, QStringLiteral("%1: loads, %2 announcements\n")
                                  .arg(ShowControls(file))
                                  .arg(data->lineCount));
            continue;
        }
        rc = 1;
        PrintText(stdout,
                  QStringLiteral("%1: does not load (the announcement buttons stay off): %2\n")
                      .arg(ShowControls(file), data ? describeTapeError(*data) : why));
    }
    return rc;
}

// Silence between two texts in a WAV file.
constexpr int kGapMs = 500;

void err(const QString& text) {
    PrintText(stderr, QStringLiteral("rid860-speak: %1\n").arg(text));
}

// Creates the reader with the user's own words file, then adds the route's words if a path was
// given. Returns null when creation fails, and the callers then print `error`.
std::unique_ptr<KanaReader> makeReader(const QString& routeWords, QString* error) {
    auto reader = KanaReader::create({}, error, SpeechSettings::defaultWordsPath());
    if (reader && !routeWords.isEmpty())
        reader->setRouteWords(KanaReader::readUserWords(routeWords));
    return reader;
}

// --walk: the trip the driver would press through, and what it shows.
int walk(const QString& fareFile, const QString& tapeFile) {
    const review::Walk w =
        review::WalkTape(fareFile, tapeFile, review::EnglishNamesBeside(tapeFile));
    if (!w.error.isEmpty()) {
        err(w.error);
        return 1;
    }
    QString error;
    auto reader = makeReader(SpeechSettings::routeWordsPath(tapeFile), &error);
    if (reader)
        reader->setRouteStops(w.stops);
    else
        err(QStringLiteral("speech unavailable (%1): the texts are shown as they are").arg(error));
    for (const review::WalkPress& p : w.presses)
        PrintText(stdout,
                  review::FormatWalkPress(w, p, reader ? reader->reading(p.text) : p.text) + u'\n');
    for (const review::Finding& f : w.findings)
        PrintText(stdout, review::FormatFinding(tapeFile, f) + u'\n');
    PrintText(stdout, QStringLiteral("%1: %2 presses over %3 stops, %4\n")
                          .arg(ShowControls(tapeFile))
                          .arg(w.presses.size())
                          .arg(w.stops.size())
                          .arg(w.findings.empty()
                                   ? QStringLiteral("clean")
                                   : QStringLiteral("%1 to look at").arg(w.findings.size())));
    return w.findings.empty() ? 0 : 1;
}

// A list of stop names, one a line, read as one route of any length: a
// feed's or a survey's names, checked before they become fare files of at
// most 301 stops each. Saved on Windows it is often code page 932, which an
// announcement file may be too: it is read as they are.
constexpr qint64 kMaxNameListBytes = 16 * 1024 * 1024;

std::optional<QStringList> nameList(const QString& file, QString* why) {
    UserFile::Failure failure;
    const auto bytes = UserFile::read(file, kMaxNameListBytes, &failure);
    if (!bytes) {
        *why = UserFile::describe(failure);
        return std::nullopt;
    }
    QStringList names;
    int number = 0;
    for (const QString& line : decodeTapeText(*bytes).split(u'\n')) {
        ++number;
        const QString name = line.trimmed();
        // No fare file holds a longer name, and the reading of a single name
        // of megabytes would take the memory of hundreds of routes.
        if (name.size() > FareFormat::kMaxNameBytes) {
            *why = QStringLiteral("line %1 holds %2 characters, longer than any stop name a fare "
                                  "file can hold (%3 bytes)")
                       .arg(number)
                       .arg(name.size())
                       .arg(FareFormat::kMaxNameBytes);
            return std::nullopt;
        }
        if (!name.isEmpty())
            names << name;
    }
    if (names.isEmpty()) {
        *why = QStringLiteral("no stops");
        return std::nullopt;
    }
    return names;
}

// The stops of a fare file, or of a list of names (FILE.txt), and the route's
// own words file beside it; the message of --names and --route when the file
// does not load.
struct Route {
    QStringList stops;
    QString wordsPath;
};

std::optional<Route> loadRoute(const QString& file) {
    const QFileInfo info(file);
    QString route = info.fileName();
    QStringList stops;
    QString why;
    if (route.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
        route.chop(4);
        if (const auto list = nameList(file, &why))
            stops = *list;
    } else {
        // The file as named: the route's words file beside it goes by the
        // name without its .hy3, if it has one.
        if (route.endsWith(QLatin1String(".hy3"), Qt::CaseInsensitive))
            route.chop(4);
        StopTable table;
        QByteArray bytes;
        why = ReadFareFile(file, bytes).value_or(QString());
        int count = 0;
        if (why.isEmpty()) {
            try {
                count = ParseFareData(bytes.constData(), bytes.size(), table);
            } catch (const RidError& e) {
                why = e.description();
            }
        }
        if (why.isEmpty() && count == 0)
            why = QStringLiteral("no stops");
        for (int i = 1; i <= count; ++i)
            stops << table[i].Name;
    }
    if (stops.isEmpty()) {
        err(QStringLiteral("%1 does not load: %2").arg(ShowControls(file), why));
        return std::nullopt;
    }
    return Route{stops, info.dir().filePath(route + QStringLiteral("-words.txt"))};
}

// --names: every stop of a route with its reading and where that came from,
// for a data preparer to check before the route goes out.
int names(const QString& file) {
    const auto route = loadRoute(file);
    if (!route)
        return 1;
    QString error;
    auto reader = makeReader(route->wordsPath, &error);
    if (!reader) {
        err(QStringLiteral("speech unavailable: %1").arg(error));
        return 1;
    }
    reader->setRouteStops(route->stops);
    for (const QString& name : route->stops) {
        // The reading of what the voice is given of the name.
        const KanaReader::NameReading r = reader->nameReading(DropControls(name));
        PrintText(stdout, ShowControls(name) + u'\t' + ShowControls(r.written) + u'\t' +
                              KanaReader::sourceName(r.source) + u'\t' +
                              (r.check ? QStringLiteral("check") : QStringLiteral("ok")) + u'\n');
    }
    return 0;
}

// Builds the complete one-channel WAV in memory before the path is touched. Returns the reason on
// failure and nothing on success.
std::optional<QString> writeWav(const QString& path, const std::vector<std::int16_t>& mono,
                                int rate) {
    const QByteArray wav = WavFile(mono.data(), static_cast<qint64>(mono.size()), rate, 1);
    return writeFileAtomically(path, wav);
}

} // namespace

int main(int argc, char** argv) {
    // The walk runs the panel over the display without a window, whose fonts
    // need the GUI application, never a screen.
    const bool walking = std::any_of(argv + 1, argv + argc,
                                     [](const char* a) { return std::strcmp(a, "--walk") == 0; });
    if (walking) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Its notes about the surroundings (no runtime folder, no screen)
        // are not the walk's output; only failures are told.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                err(text);
        });
    }
    const std::unique_ptr<QCoreApplication> application =
        walking ? std::make_unique<QGuiApplication>(argc, argv)
                : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    const QStringList args = app.arguments().mid(1);

    bool reading = false;
    QString output;
    QString routeWords;
    // The announcements of the --csv file, whose place names tell where the
    // route runs.
    QStringList routeTexts;
    QStringList texts;
    QString csvFile;
    // --route: the stops of the route the texts are read on.
    std::optional<Route> route;
    QString routeFile;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"-h" || a == u"--help") {
            std::printf(kUsage, SpeechSettings::defaultPath().toLocal8Bit().constData(),
                        SpeechSettings::defaultWordsPath().toLocal8Bit().constData());
            return 0;
        }
        if (a == u"-v" || a == u"--version") {
            std::puts("rid860-speak (rid860) " RID_VERSION);
            return 0;
        }
        if (a == u"--check") {
            if (i + 1 >= args.size()) {
                err(QStringLiteral("--check needs a file name"));
                return 2;
            }
            return check(args.mid(i + 1));
        }
        if (a == u"--walk") {
            if (i + 3 != args.size()) {
                err(QStringLiteral("--walk needs a fare file and its announcement file"));
                return 2;
            }
            return walk(args[i + 1], args[i + 2]);
        }
        if (a == u"--names") {
            if (i + 2 != args.size()) {
                err(QStringLiteral("--names needs one fare file"));
                return 2;
            }
            return names(args[i + 1]);
        }
        if (a == u"--reading") {
            reading = true;
        } else if (a == u"--route") {
            if (i + 1 >= args.size()) {
                err(QStringLiteral("--route needs a fare file"));
                return 2;
            }
            routeFile = args[++i];
            route = loadRoute(routeFile);
            if (!route)
                return 1;
        } else if (a == u"-o" || a == u"--csv") {
            if (i + 1 >= args.size()) {
                err(QStringLiteral("%1 needs a file name").arg(a));
                return 2;
            }
            const QString file = args[++i];
            if (a == u"-o") {
                output = file;
                continue;
            }
            csvFile = file;
            QString why;
            const auto data = readTapeFile(file, &why);
            if (!data) {
                err(QStringLiteral("cannot read %1: %2").arg(ShowControls(file), why));
                return 1;
            }
            if (!data->ok()) {
                err(QStringLiteral("%1 is not a valid announcement file (the program would "
                                   "switch the announcements off): %2")
                        .arg(ShowControls(file), describeTapeError(*data)));
                return 1;
            }
            for (const TapeEntry& e : data->entries) {
                routeTexts << e.Text;
                if (!e.Text.trimmed().isEmpty())
                    texts << e.Text;
            }
            routeWords = SpeechSettings::routeWordsPath(file);
        } else if (a == u"--") {
            texts << args.mid(i + 1);
            break;
        } else if (a.startsWith(u'-') && a.size() > 1) {
            err(QStringLiteral("unknown option %1").arg(ShowControls(a)));
            std::fprintf(stderr, kUsage, SpeechSettings::defaultPath().toLocal8Bit().constData(),
                         SpeechSettings::defaultWordsPath().toLocal8Bit().constData());
            return 2;
        } else {
            texts << a;
        }
    }
    // Every file the texts are read with: a WAV written over one of them
    // would lose it.
    const QStringList inputs{csvFile, routeFile,
                             routeWords.isEmpty() && route ? route->wordsPath : routeWords,
                             SpeechSettings::defaultPath(), SpeechSettings::defaultWordsPath()};
    for (const QString& input : inputs)
        if (UserFile::sameFile(input, output)) {
            err(QStringLiteral("%1 and -o %2 are the same file: -o needs a file of its own")
                    .arg(ShowControls(input), ShowControls(output)));
            return 2;
        }
    if (texts.isEmpty()) {
        std::fprintf(stderr, kUsage, SpeechSettings::defaultPath().toLocal8Bit().constData(),
                     SpeechSettings::defaultWordsPath().toLocal8Bit().constData());
        return 2;
    }

    // A route's words are the announcement file's, else the route's.
    if (routeWords.isEmpty() && route)
        routeWords = route->wordsPath;
    // The route's stops tell where it runs, and a stop in a text is read as
    // the route's review reads it; else the announcements' place names tell.
    const auto setRoute = [&](KanaReader& reader) {
        if (route)
            reader.setRouteStops(route->stops);
        else
            reader.setRouteNames(routeTexts);
    };
    QString error;
    if (reading) {
        auto reader = makeReader(routeWords, &error);
        if (!reader) {
            err(QStringLiteral("speech unavailable: %1").arg(error));
            return 1;
        }
        setRoute(*reader);
        for (const QString& t : texts)
            PrintText(stdout, ShowControls(reader->reading(DropControls(t))) + u'\n');
        return 0;
    }

    const EspeakSpeechEngine::Config config;
    if (!output.isEmpty()) {
        // Only a file is written: no sound server is looked for.
        EspeakVoice::keepOffSoundServers();
        auto reader = makeReader(routeWords, &error);
        if (!reader || !EspeakVoice::open({}, config.voice, &error)) {
            err(QStringLiteral("speech unavailable: %1").arg(error));
            return 1;
        }
        setRoute(*reader);
        const SpeechSettings s = SpeechSettings::load(SpeechSettings::defaultPath());
        const EspeakVoice::Params params{s.rate, s.pitch, s.volume, config.voice};
        const int rate = EspeakVoice::sampleRate();
        std::vector<std::int16_t> all;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (i > 0)
                all.insert(all.end(), static_cast<size_t>(rate * kGapMs / 1000), 0);
            for (const KanaReader::Segment& seg : SegmentsToSpeak(*reader, texts[i])) {
                EspeakVoice::Params p = params;
                p.voice = seg.english ? config.englishVoice : config.voice;
                EspeakVoice::synth(seg.text, p, [&](const std::int16_t* samples, int n) {
                    all.insert(all.end(), samples, samples + n);
                    return true;
                });
            }
        }
        if (const auto why = writeWav(output, all, rate)) {
            err(QStringLiteral("%1: %2").arg(ShowControls(output), *why));
            return 1;
        }
        return 0;
    }

    MixerDevice device;
    auto engine = EspeakSpeechEngine::create(device, config, &error);
    if (!engine) {
        err(QStringLiteral("speech unavailable: %1").arg(error));
        return 1;
    }
    if (!routeWords.isEmpty())
        engine->setRouteWordsFile(routeWords);
    if (route)
        engine->setRouteStops(route->stops);
    else
        engine->setRouteTexts(routeTexts);
    for (const QString& t : texts) {
        engine->speak(t);
        while (engine->speaking())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Let the device play out its last buffer.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

// rid860-video: a trip of a route recorded as a video with its sound, as the
// program would show and say it to a driver pressing 送り, made on the trip's
// simulated clock without a window or a sound card and faster than the trip
// lasts.
#include "Timetable.h"
#include "TripPanel.h"
#include "TripPlan.h"
#include "TripRecorder.h"
#include "TripRig.h"
#include "VideoEncoder.h"

#include "companion/AtomicWriter.h"
#include "companion/ControlText.h"
#include "companion/SystemErrorText.h"
#include "companion/UserFile.h"
#include "fare/DataIo.h"
#include "fare/RouteOps.h"
#include "fare/StopTable.h"
#include "settings/SettingsFile.h"
#include "sound/TapeData.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>

namespace {

// The defaults in brackets (3, 10, 1, 30) repeat the initial values in Request by hand, so change
// both together.
const char kUsage[] =
    "usage: rid860-video ROUTE.hy3 -o TRIP.mp4 [--tape FILE] [--dwell SECONDS]\n"
    "                    [--timetable FEED --trip ID [--speed N]] [--settings FILE.in4]\n"
    "                    [--scale N] [--fps 30|60] [--panel] [--subtitles] [--progress-lines]\n"
    "  -o FILE           the video: .mp4 (H.264 and AAC), .webm (VP9 and Opus) or .mkv\n"
    "                    (lossless FFV1 and PCM, for checking frames exactly)\n"
    "  --tape FILE       the announcements pressed through (ROUTEtp.csv beside the route);\n"
    "                    without one the display steps through the stops with the step sound\n"
    "  --dwell SECONDS   the time at each stop once its announcements are over (3)\n"
    "  --timetable FEED  the time between the stops from trip ID of a GTFS feed (a zip file\n"
    "  --trip ID         or its folder), sped up N times by --speed (10)\n"
    "  --settings FILE   the colours, sounds, scroll and backlight of settings file FILE\n"
    "  --scale N         each pixel of the display as N x N pixels (1 to 4; 1)\n"
    "  --fps N           30 or 60 frames a second (30)\n"
    "  --panel           the control panel beside the display, each button shown as pressed\n"
    "  --subtitles       a subtitle track naming each stop while it is shown (chapters are\n"
    "                    always written)\n"
    "  --progress-lines  one line \"progress DONE_MS TOTAL_MS STOP\" on stdout as it goes\n"
    "       rid860-video --help | --version\n";

const char kName[] = "rid860-video";

// Written by the signal handler and read by main after planning and again after recording. A
// volatile sig_atomic_t is a type a handler may set while other code is running.
volatile std::sig_atomic_t cancelled = 0;

void onSignal(int) {
    // Setting a flag is all the handler does: control goes back to the interrupted work, main
    // leaves by an ordinary return, and the temporary folder is removed by its destructor.
    cancelled = 1;
}

// Status 2 marks a command line that could not be understood; fail() returns 1 for everything that
// goes wrong after that.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

void say(const QString& text) {
    PrintText(stderr, QStringLiteral("%1: %2\n").arg(QLatin1String(kName), text));
}

// Returns the exit status, so that main can leave with `return fail(...)` and its objects are
// still destroyed in order.
int fail(const QString& what, const QString& message) {
    say(QStringLiteral("%1: %2").arg(ShowControls(what), message));
    return 1;
}

// The program's messages break their lines for a message box.
QString oneLine(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

// Scale and fps stay text so that main can quote what was typed when it refuses them; parse turns
// dwell and speed into numbers itself.
struct Request {
    QString route, out, tape, settings, timetable, trip;
    double dwellSeconds = 3;
    double speed = 10;
    QString scale = QStringLiteral("1"), fps = QStringLiteral("30");
    bool subtitles = false;
    bool panel = false;
    bool progressLines = false;
};

// Checks only the form; main checks the ranges. An option that lacks its value matches none of the
// value branches, is refused as a route because it starts with '-', and so ends in false. So does
// a second route. An option given twice keeps its last value.
bool parse(const QStringList& args, Request& r) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == QLatin1String("-o") && hasValue)
            r.out = args[++i];
        else if (a == QLatin1String("--tape") && hasValue)
            r.tape = args[++i];
        else if (a == QLatin1String("--settings") && hasValue)
            r.settings = args[++i];
        else if (a == QLatin1String("--timetable") && hasValue)
            r.timetable = args[++i];
        else if (a == QLatin1String("--trip") && hasValue)
            r.trip = args[++i];
        else if (a == QLatin1String("--dwell") && hasValue)
            r.dwellSeconds = args[++i].toDouble(&ok);
        else if (a == QLatin1String("--speed") && hasValue)
            r.speed = args[++i].toDouble(&ok);
        else if (a == QLatin1String("--scale") && hasValue)
            r.scale = args[++i];
        else if (a == QLatin1String("--fps") && hasValue)
            r.fps = args[++i];
        else if (a == QLatin1String("--subtitles"))
            r.subtitles = true;
        else if (a == QLatin1String("--panel"))
            r.panel = true;
        else if (a == QLatin1String("--progress-lines"))
            r.progressLines = true;
        else if (r.route.isEmpty() && !a.startsWith(u'-'))
            r.route = a;
        else
            return false;
        // Only --dwell and --speed can clear ok, for a value that is not a number, such as "3s".
        if (!ok)
            return false;
    }
    return !r.route.isEmpty() && !r.out.isEmpty();
}

// Minutes and seconds without hours, fractions of a second dropped: 3725000 ms is 3725 s, shown as
// 62:05.
QString clockText(qint64 ms) {
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// The bar on a terminal, a line a step for the editor, or nothing.
class ProgressShown {
public:
    // The bar goes to stderr and the lines to stdout, so both can run at once, and only stderr is
    // asked whether it is a terminal. The clock started here is the base for the time left and for
    // the final report.
    ProgressShown(qint64 totalMs, const StopTable& stops, bool lines)
        : total_(totalMs), stops_(stops), lines_(lines), bar_(::isatty(STDERR_FILENO) == 1) {
        wall_.start();
    }

    // Called as the recording goes on. A call within 100 ms of the last one shown is dropped
    // unless the stop has changed, so that no stop is passed over while the output stays small.
    void operator()(qint64 doneMs, int stop) {
        const qint64 now = wall_.elapsed();
        const bool stopChanged = stop != stop_;
        if (!stopChanged && now - shownAt_ < 100)
            return;
        shownAt_ = now;
        stop_ = stop;
        if (lines_) {
            std::printf("progress %lld %lld %d\n", static_cast<long long>(doneMs),
                        static_cast<long long>(total_), stop);
            // A pipe would otherwise hold the lines back in stdout's buffer, and the reader would
            // see them late and in bursts.
            std::fflush(stdout);
        }
        // A total of 0 would make the division below meaningless; the progress line above has gone
        // out by then.
        if (!bar_ || total_ <= 0)
            return;
        // Kept within 0 to 1 so that neither count of characters, filled or kWidth - filled, can
        // go below zero.
        const double part = std::clamp(double(doneMs) / double(total_), 0.0, 1.0);
        constexpr int kWidth = 30;
        const int filled = static_cast<int>(part * kWidth);
        // The whole time is estimated from the share done: 20000 ms spent at part 0.25 gives 80000
        // in all, so 60000 are left, shown as 1:00. Up to one percent the estimate would jump
        // about, so -1 leaves it out.
        const qint64 left = part > 0.01 ? static_cast<qint64>(now / part - now) : -1;
        // The carriage return and the erase sequence redraw the line in place without remains of a
        // longer one. The stop's name is filled in by the last arg() call, together with the time
        // left, so a percent sign and digit in a name are not taken for a placeholder.
        PrintText(stderr,
                  QStringLiteral("\r\x1b[K[%1%2] %3%  %4 %5  %6")
                      .arg(QString(filled, u'#'), QString(kWidth - filled, u'.'))
                      .arg(static_cast<int>(part * 100))
                      .arg(stop)
                      .arg(ShowControls(stops_[std::clamp(stop, 1, 301)].Name),
                           left < 0 ? QString() : clockText(left) + QStringLiteral(" left")));
    }

    // Clears the bar so that the next message starts on an empty line; needed before anything else
    // is printed to stderr.
    void done() {
        if (bar_)
            std::fputs("\r\x1b[K", stderr);
    }
    qint64 wallMs() const { return wall_.elapsed(); }

private:
    qint64 total_;
    // A reference only: the table must outlive this object, as main's does by being declared
    // earlier.
    const StopTable& stops_;
    bool lines_;
    bool bar_;
    QElapsedTimer wall_;
    // Far enough before zero that the 100 ms limit cannot hold back the first call.
    qint64 shownAt_ = -1000;
    int stop_ = -1;
};

// A file the user named, read whole within `maxBytes`.
std::optional<QByteArray> readNamed(const QString& path, qint64 maxBytes, QString& why) {
    // `why` is written only on failure; after a success it still holds whatever the caller had in
    // it.
    UserFile::Failure failure;
    auto bytes = UserFile::read(path, maxBytes, &failure);
    if (!bytes)
        why = UserFile::describe(failure);
    return bytes;
}

} // namespace

// Only failures are told: the frames need no window, and the offscreen
// platform's notes about windows say nothing about them.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug, info and warning messages are dropped. After a fatal one Qt ends the program once
    // this returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        say(message);
}

// Everything that can be refused from the arguments and input files is refused first. Then the
// trip runs twice, each time on a rig of its own: once to plan it, which gives the chapters and
// the length, and once to record it.
int main(int argc, char** argv) {
    qInstallMessageHandler(quietHandler);
    // The platform is chosen while QApplication is constructed, so this must come before it. It
    // also overrides a value set in the user's environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets for the control panel's window, drawn offscreen with --panel.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kName));

    const QStringList args = QApplication::arguments();
    // Help and version are answered only when they stand alone; beside other arguments parse
    // refuses them and the usage text goes to stderr.
    if (args.size() == 2 &&
        (args[1] == QLatin1String("-h") || args[1] == QLatin1String("--help"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 2 &&
        (args[1] == QLatin1String("-v") || args[1] == QLatin1String("--version"))) {
        std::puts("rid860-video (rid860) " RID_VERSION);
        return 0;
    }
    Request r;
    if (!parse(args, r))
        return usage();

    FrameChoices frames;
    bool ok = false;
    frames.scale = r.scale.toInt(&ok);
    if (!ok || frames.scale < 1 || frames.scale > 4)
        return fail(QStringLiteral("--scale ") + r.scale,
                    QStringLiteral("the scale is a whole number from 1 to 4"));
    frames.fps = r.fps.toInt(&ok);
    if (!ok || (frames.fps != 30 && frames.fps != 60))
        return fail(QStringLiteral("--fps ") + r.fps, QStringLiteral("30 or 60 frames a second"));
    if (!std::isfinite(r.dwellSeconds) || r.dwellSeconds < 0 || r.dwellSeconds > 3600)
        return fail(QStringLiteral("--dwell"), QStringLiteral("0 to 3600 seconds"));
    // The departure times are divided by the speed, so zero must not get through.
    if (!std::isfinite(r.speed) || r.speed <= 0 || r.speed > 1000)
        return fail(QStringLiteral("--speed"), QStringLiteral("a number above 0, at most 1000"));
    // True when exactly one of the two is given; the message names the one that is there.
    if (r.timetable.isEmpty() != r.trip.isEmpty())
        return fail(r.timetable.isEmpty() ? QStringLiteral("--trip")
                                          : QStringLiteral("--timetable"),
                    QStringLiteral("--timetable and --trip go together"));
    VideoContainer container;
    if (!VideoContainerOfName(r.out, container))
        return fail(r.out, QStringLiteral("no video container of this name: end it in .mp4, "
                                          ".webm or .mkv"));
    // 4:2:0 video keeps one colour sample for two pixels in each direction, so its sizes must be
    // even. The lossless form keeps the exact size.
    frames.evenSize = container != VideoContainer::Lossless;

    const QFileInfo route(r.route);
    QString base = route.fileName();
    if (base.endsWith(QLatin1String(".hy3"), Qt::CaseInsensitive))
        base.chop(4);
    const QString tapePath =
        r.tape.isEmpty() ? KTape::tapeFilePath(route.dir().path() + u'/', base) : r.tape;
    // The finished video replaces whatever is at -o, so an input given there would be lost. The
    // tape path is compared even when it was only derived from the route's name.
    for (const QString& in : {r.route, r.settings, tapePath})
        if (!in.isEmpty() && UserFile::sameFile(in, r.out))
            return fail(r.out, QStringLiteral("the same file as %1: -o needs a file of its own")
                                   .arg(ShowControls(in)));

    // The route as a route set reads it, refused before anything is made.
    QByteArray fare;
    if (const auto why = ReadFareFile(r.route, fare))
        return fail(r.route, *why);
    StopTable stops;
    int stopCount = 0;
    try {
        stopCount = ParseFareData(fare.constData(), fare.size(), stops);
    } catch (const RidError& e) {
        return fail(r.route, oneLine(e.description()));
    }
    if (stopCount == 0)
        return fail(r.route, QStringLiteral("the route has no stops"));

    // The announcements, or why the display steps through the stops alone.
    std::optional<QByteArray> tape;
    QString why;
    // Three outcomes: a tape that was not asked for and is not there is only mentioned; one that
    // cannot be read, or was named but is missing, ends the program; one that reads but does not
    // parse is reported and put aside.
    if (!UserFile::exists(tapePath) && r.tape.isEmpty()) {
        say(QStringLiteral("no announcement file %1: the display steps through the stops with "
                           "the step sound alone")
                .arg(ShowControls(tapePath)));
    } else if (!(tape = readNamed(tapePath, KTape::kMaxFileBytes, why))) {
        return fail(tapePath, why);
    } else if (const TapeData parsed = parseTapeData(*tape); !parsed.ok()) {
        say(QStringLiteral("%1: does not load (%2): the display steps through the stops alone")
                .arg(ShowControls(tapePath), oneLine(describeTapeError(parsed))));
        // From here an empty `tape` means a trip without announcements: no tape or words file is
        // copied into the folder below.
        tape.reset();
    }

    // The settings file: one the user named must load.
    if (!r.settings.isEmpty() && !readSettingsBytes(r.settings, &why))
        return fail(r.settings, why.isEmpty() ? SystemErrorText(ENOENT) : why);

    PlanChoices plan;
    plan.routeText = RouteTextOfFile(r.route);
    plan.dwellMs = std::llround(r.dwellSeconds * 1000);
    if (!r.timetable.isEmpty()) {
        std::vector<qint64> seconds;
        if (const auto bad = ReadTripDepartures(r.timetable, r.trip, seconds))
            return fail(r.timetable, *bad);
        // Without equal counts the times could not be matched to the stops one for one.
        if (static_cast<int>(seconds.size()) != stopCount)
            return fail(r.timetable, QStringLiteral("trip %1 has %2 stops, the route %3")
                                         .arg(r.trip)
                                         .arg(seconds.size())
                                         .arg(stopCount));
        // 120 s at speed 10 becomes 120 * 1000 / 10 = 12000 ms. Each time is rounded from its own
        // seconds, so rounding errors do not add up along the trip.
        for (qint64 s : seconds)
            plan.departuresMs.push_back(std::llround(double(s) * 1000 / r.speed));
    }

    // The route and its announcements where a route set finds them, under
    // the route's number.
    QTemporaryDir folder;
    // Both rigs are given this folder's path. It is declared before them and so removed after
    // them, on every return from main.
    if (!folder.isValid())
        return fail(QDir::tempPath(), QStringLiteral("no temporary folder for the route"));
    // The copies are named by the number in the route's text, whatever the user's own file is
    // called.
    const QString number = RouteOps::RouteNumberText(plan.routeText);
    std::vector<std::pair<QString, QByteArray>> files{{number + QStringLiteral(".hy3"), fare}};
    if (tape) {
        files.emplace_back(number + QStringLiteral("tp.csv"), *tape);
        // The words file is optional: none is fine, but one that exists and cannot be read ends
        // the program.
        const QString words = SpeechSettings::routeWordsPath(tapePath);
        if (!words.isEmpty() && UserFile::exists(words)) {
            const auto bytes = readNamed(words, KTape::kMaxFileBytes, why);
            if (!bytes)
                return fail(words, why);
            files.emplace_back(number + QStringLiteral("-words.txt"), *bytes);
        }
    }
    for (const auto& [name, bytes] : files)
        if (const auto failed = writeFileAtomically(folder.filePath(name), bytes))
            return fail(folder.filePath(name), *failed);

    // The output is opened first: a place that cannot take it is told before
    // the trip is made. Nothing is left there unless the video is whole.
    StreamingReplace out(r.out);
    if (out.error())
        return fail(r.out, *out.error());

    // From here an interrupt no longer ends the process but sets the flag, and the work stops
    // where the flag is next looked at. The braces leave sa_flags zero, so without SA_RESTART a
    // blocking system call may return early with EINTR.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // Stands outside the block below because the planning rig and the recording rig both use it.
    RenderedLengths lengths(SpeechSettings::load(SpeechSettings::defaultPath()),
                            SpeechSettings::defaultWordsPath());
    // Filled by the planning run: its stops become the encoder's marks, and endMs is the total for
    // the progress and the final report.
    TripPlan trip;
    {
        // This rig gets no recorder and is gone at the end of the block, so the recording starts
        // with a fresh one instead of the state planning ended in.
        TripRig rig(r.settings, folder.path(), lengths);
        if (const auto& bad = rig.display.settingsFailure())
            return fail(r.settings,
                        QStringLiteral("the settings did not load: %1").arg(oneLine(*bad)));
        if (tape && !lengths.reader())
            say(QStringLiteral("no Japanese reading (MeCab's dictionary): the announcements are "
                               "timed but silent"));
        if (const auto bad = PlanTrip(rig, plan, trip))
            return fail(r.route, oneLine(*bad));
        if (tape && !trip.announcements)
            say(QStringLiteral("%1: the announcements did not load: the display steps through "
                               "the stops alone")
                    .arg(ShowControls(tapePath)));
        for (const QString& silent : rig.channels.silentFiles())
            say(QStringLiteral("%1: silent in the video").arg(ShowControls(silent)));
    }
    // Tested before the encoder is created, as creating it already writes the file's head.
    if (cancelled)
        return fail(r.out, QStringLiteral("cancelled: nothing written"));

    // Declared before the rig, which is handed pointers into it and must be destroyed first.
    TripRecorder recorder(48000);
    TripRig rig(r.settings, folder.path(), lengths, &recorder.sound(), &recorder);
    std::unique_ptr<TripPanel> panel;
    if (r.panel)
        panel = std::make_unique<TripPanel>(rig.display.panel());

    VideoSettings video;
    video.container = container;
    // Worked out from the same scale, evenSize and panel that record() is given, since the encoder
    // takes frames only at the size in its settings.
    video.size =
        FrameCanvas::frameSize(frames.scale, frames.evenSize, panel ? panel->size() : QSize(0, 0));
    video.fps = frames.fps;
    video.sampleRate = recorder.sound().rate();
    ReplacingFileSink sink(out);
    QString error;
    auto encoder = VideoEncoder::create(video, trip.stops, r.subtitles, sink, &error);
    // The output file's own error comes first, as here and below: when a write failed, that is the
    // cause, and the encoder's text only tells what followed from it.
    if (!encoder)
        return fail(r.out, out.error().value_or(error));

    // Made after planning, so the time left and the seconds reported at the end cover the
    // recording alone.
    ProgressShown progress(trip.endMs, stops, r.progressLines);
    const auto bad = recorder.record(
        rig, *encoder, trip, plan.routeText, frames, panel.get(),
        [&](qint64 doneMs, int stop) { progress(doneMs, stop); }, cancelled);
    progress.done();
    // Asked before `bad`, so that a recording the user stopped is reported as cancelled whatever
    // record() returned.
    if (cancelled)
        return fail(r.out, QStringLiteral("cancelled: nothing written"));
    if (bad)
        return fail(r.out, out.error().value_or(*bad));
    // Must come before commit(), because the container's tail is written here. The cancel flag is
    // not looked at any more, so a later signal does not undo the video.
    if (!encoder->finish())
        return fail(r.out, out.error().value_or(encoder->error()));
    // Only this puts the video in place; each earlier return leaves the file at -o as it was.
    if (const auto unplaced = out.commit())
        return fail(r.out, *unplaced);

    // Worked out from the planned length, not counted while writing.
    const qint64 frameCount = TripRecorder::framesOf(trip.endMs, frames.fps);
    say(QStringLiteral("%1: %2 of the trip, %3 frames, %4 stops shown, written in %5 s")
            .arg(ShowControls(r.out), clockText(trip.endMs))
            .arg(frameCount)
            .arg(trip.stops.size())
            .arg(double(progress.wallMs()) / 1000, 0, 'f', 1));
    return 0;
}

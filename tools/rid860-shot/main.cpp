// rid860-shot: pictures of a route's fare display, drawn by the program's own
// logic and scene without a window, for checking fare data without running
// the simulator.
#include "PngFile.h"
#include "RouteShot.h"

#include "companion/AtomicWriter.h"
#include "companion/ControlText.h"
#include "companion/SystemErrorText.h"
#include "companion/UserFile.h"
#include "settings/SettingsFile.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace {

const char kUsage[] =
    "usage: rid860-shot ROUTE.hy3 (--stop K [--scroll MS] [--scale N] | --sheet [--columns N])\n"
    "                   [--settings FILE.in4] [--late-night] -o OUT.png\n"
    "  --stop K      the display at stop K, 624 x 341 pixels\n"
    "  --scroll MS   a long stop name where it scrolls MS milliseconds after the stop is\n"
    "                shown (without it, still with its start at the left edge)\n"
    "  --scale N     each pixel of the display as N x N pixels (1 to 4)\n"
    "  --sheet       every stop in a grid, each with its number and name under it\n"
    "  --columns N   pictures in a row of the sheet (5)\n"
    "  --settings F  the colours, labels and information digits of settings file F\n"
    "  --late-night  the late-night fares (the control panel's 深夜料金)\n"
    "       rid860-shot --help | --version\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// The program's messages break their lines for a message box.
QString oneLine(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

int fail(const QString& what, const QString& message) {
    PrintText(stderr, QStringLiteral("rid860-shot: %1: %2\n").arg(ShowControls(what), message));
    return 1;
}

struct Request {
    QString route, out, settings;
    int stop = 0; // 0: the sheet
    bool sheet = false;
    int columns = 5;
    bool lateNight = false;
    std::optional<double> scrollMs;
    int scale = 1;
};

bool positive(const QString& text, int& value) {
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 1;
}

bool parse(const QStringList& args, Request& r) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--stop") && hasValue) {
            if (!positive(args[++i], r.stop))
                return false;
        } else if (a == QLatin1String("--scroll") && hasValue) {
            bool ok = false;
            const qint64 ms = args[++i].toLongLong(&ok);
            if (!ok || ms < 0)
                return false;
            r.scrollMs = double(ms);
        } else if (a == QLatin1String("--scale") && hasValue) {
            if (!positive(args[++i], r.scale) || r.scale > 4)
                return false;
        } else if (a == QLatin1String("--sheet")) {
            r.sheet = true;
        } else if (a == QLatin1String("--columns") && hasValue) {
            if (!positive(args[++i], r.columns))
                return false;
        } else if (a == QLatin1String("--settings") && hasValue) {
            r.settings = args[++i];
        } else if (a == QLatin1String("--late-night")) {
            r.lateNight = true;
        } else if (a == QLatin1String("-o") && hasValue) {
            r.out = args[++i];
        } else if (r.route.isEmpty() && !a.startsWith(u'-')) {
            r.route = a;
        } else {
            return false;
        }
    }
    return !r.route.isEmpty() && !r.out.isEmpty() && (r.stop > 0) != r.sheet &&
           !(r.sheet && (r.scrollMs || r.scale != 1));
}

} // namespace

// Only failures are told: the picture needs no window, and the offscreen
// platform's notes about windows say nothing about it.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        PrintText(stderr, QStringLiteral("rid860-shot: %1\n").arg(message));
}

int main(int argc, char** argv) {
    qInstallMessageHandler(quietHandler);
    // Never a window and never a sound: the pictures are drawn in memory,
    // with the fonts of a platform that needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("rid860-shot"));

    const QStringList args = QGuiApplication::arguments();
    if (args.size() == 2 &&
        (args[1] == QLatin1String("-h") || args[1] == QLatin1String("--help"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 2 &&
        (args[1] == QLatin1String("-v") || args[1] == QLatin1String("--version"))) {
        std::puts("rid860-shot (rid860) " RID_VERSION);
        return 0;
    }
    Request r;
    if (!parse(args, r))
        return usage();
    for (const QString& in : {r.route, r.settings})
        if (UserFile::sameFile(in, r.out)) {
            fail(r.out, QStringLiteral("the same file as %1: -o needs a file of its own")
                            .arg(ShowControls(in)));
            return 2;
        }

    // The program takes a settings file it cannot read for no file at all;
    // here the user named one, so that is an error.
    if (QString why; !r.settings.isEmpty() && !readSettingsBytes(r.settings, &why))
        return fail(r.settings, why.isEmpty() ? SystemErrorText(ENOENT) : why);
    RouteShot shot(r.settings);
    // A file the user named that does not load is no picture of it.
    if (const auto& why = shot.settingsFailure())
        return fail(r.settings, QStringLiteral("the settings did not load: %1").arg(oneLine(*why)));
    if (const auto error = shot.load(r.route))
        return fail(r.route, *error);
    if (r.stop > shot.count())
        return fail(
            r.route,
            QStringLiteral("there is no stop %1: the route has %2").arg(r.stop).arg(shot.count()));
    shot.setLateNight(r.lateNight);
    const QImage picture = r.sheet ? shot.sheet(r.columns) : shot.stop(r.stop, r.scrollMs, r.scale);

    for (const QString& message : shot.messages())
        PrintText(stderr,
                  QStringLiteral("rid860-shot: the program said: %1\n").arg(oneLine(message)));

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (const auto error = WritePng(picture, buffer))
        return fail(r.out, *error);
    if (const auto why = writeFileAtomically(r.out, png))
        return fail(r.out, *why);
    return 0;
}

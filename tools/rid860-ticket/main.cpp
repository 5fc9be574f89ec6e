// rid860-ticket: checks a ticket plugin and draws its ticket, with the same
// reader and drawing code as the control panel's preview.
#include "companion/AtomicWriter.h"
#include "companion/ControlText.h"
#include "companion/UserFile.h"
#include "fare/Ports.h"
#include "ticket/TicketHost.h"
#include "ticket/TicketRenderer.h"

#include <QBuffer>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "usage: rid860-ticket check [--quiet] FILE.4SP\n"
    "           the capability list as the options page shows it, or the first error\n"
    "           (--quiet: the error alone)\n"
    "       rid860-ticket render FILE.4SP --stop NAME --ticket N [--index I] [--route R]\n"
    "           [--date MM-DD-YYYY|YYYY/MM/DD] [--time HH:MM:SS] [--company K] -o TICKET.png\n"
    "           the ticket as the preview draws it; K is the company's position from 0\n"
    "       rid860-ticket --help | --version\n";

void out(const QString& s) {
    PrintText(stdout, s + u'\n');
}

// Hands back exit status 1, so a caller can print and leave in one `return fail(...)`; status 2 is
// kept for a command line that cannot be carried out.
int fail(const QString& s) {
    PrintText(stderr, QStringLiteral("rid860-ticket: %1\n").arg(s));
    return 1;
}

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Loading is the whole test: with `quiet` a plugin that loads prints nothing and only the exit
// status 0 tells.
int check(const QString& path, bool quiet) {
    TicketHost host{nullptr};
    TicketPluginError err;
    const auto p = host.load(path, &err);
    if (!p)
        return fail(ShowControls(path) + QStringLiteral(": ") + err.describe());
    if (quiet)
        return 0;
    PlginInfo info;
    info.fields = p->fields;
    for (const QString& line : plginCapabilityLines(info))
        out(line);
    return 0;
}

// The bounds are inclusive, and empty text, stray letters or a number past 64 bits clear `ok`. `v`
// is written even on failure, so use it only after true. The range is what keeps the callers'
// narrowing casts exact: `--ticket 40000` is refused here, where a cast to qint16 would give
// -25536.
bool number(const QString& s, qint64 lo, qint64 hi, qint64& v) {
    bool ok = false;
    v = s.toLongLong(&ok);
    return ok && v >= lo && v <= hi;
}

int render(const QStringList& args) {
    const QString path = args.value(0);
    TicketFields f;
    // Read once, so that the default date and time belong to the same instant even when the run
    // crosses midnight.
    const QDateTime now = QDateTime::currentDateTime();
    f.dateText = TicketDateText(now.date());
    f.timeText = now.toString(QStringLiteral("HH:mm:ss"));
    QString output;
    bool haveStop = false, haveTicket = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Every option takes a value, so a name standing last is a usage error. The value is taken
        // whatever it looks like, which lets `--ticket -5` through.
        if (i + 1 >= args.size())
            return usage();
        const QString v = args[++i];
        qint64 n = 0;
        // A number out of range makes its branch fail although the name matched; no later name
        // matches either, so it ends in usage() like an unknown option.
        if (a == QLatin1String("--stop")) {
            f.stopName = v;
            haveStop = true;
        } else if (a == QLatin1String("--ticket") && number(v, -32768, 32767, n)) {
            f.ticket = qint16(n);
            haveTicket = true;
        } else if (a == QLatin1String("--index") && number(v, -32768, 32767, n))
            f.index = qint16(n);
        else if (a == QLatin1String("--route") && number(v, INT32_MIN, INT32_MAX, n))
            f.route = qint32(n);
        else if (a == QLatin1String("--company") && number(v, -1, 32767, n))
            f.company = qint16(n);
        else if (a == QLatin1String("--date"))
            f.dateText = v;
        else if (a == QLatin1String("--time"))
            f.timeText = v;
        else if (a == QLatin1String("-o"))
            output = v;
        else
            return usage();
    }
    // The flags tell a missing option from a legitimate value: `--stop ""` and `--ticket 0` both
    // count as given.
    if (path.isEmpty() || !haveStop || !haveTicket || output.isEmpty())
        return usage();
    // Must come before anything is written: the PNG would otherwise replace the plugin it was
    // drawn from.
    if (UserFile::sameFile(path, output)) {
        fail(QStringLiteral("%1 と -o %2 は同じファイルです: 書き出しには別のファイルを")
                 .arg(ShowControls(path), ShowControls(output)));
        // fail() only prints here; its 1 is dropped because this is a command-line mistake.
        return 2;
    }
    TicketHost host{nullptr};
    TicketPluginError err;
    const auto p = host.load(path, &err);
    if (!p)
        return fail(ShowControls(path) + QStringLiteral(": ") + err.describe());
    QImage image(p->width(), p->height(), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so whatever the drawing leaves uncovered needs this
    // background.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is encoded below.
        QPainter painter(&image);
        drawTicket(painter, *p, f);
    }
    QByteArray png;
    // Encoded in memory first, so a failed encoding leaves an existing output file as it was.
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return fail(ShowControls(output) + QStringLiteral(": PNG を作れません"));
    // A value here is the error text; an empty optional means the file was written.
    if (const auto why = writeFileAtomically(output, png))
        return fail(ShowControls(output) + QStringLiteral(": ") + *why);
    return 0;
}

// The tool's output is its own lines; Qt's remarks about its surroundings
// (no runtime folder, no screen) are not, so only failures are told.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        PrintText(stderr, QStringLiteral("rid860-ticket: %1\n").arg(message));
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
        std::puts("rid860-ticket (rid860) " RID_VERSION);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Installed ahead of the application object, whose start-up is when Qt remarks on its
    // surroundings.
    qInstallMessageHandler(quietHandler);
    // The drawing needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // value(0) gives an empty string when there are no arguments, which falls through to usage().
    const QString cmd = args.value(0);
    if (cmd == QLatin1String("check") && args.size() == 2)
        return check(args[1], false);
    if (cmd == QLatin1String("check") && args.size() == 3 && args[1] == QLatin1String("--quiet"))
        return check(args[2], true);
    if (cmd == QLatin1String("render") && args.size() >= 2)
        return render(args.mid(1));
    return usage();
}

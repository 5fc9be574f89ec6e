#include "app/CommandLine.h"

#include <QString>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kUsage[] = "usage: rid860 [--demo] [--help] [--version]\n"
                      "The route-bus fare display and its control panel, in two windows.\n"
                      "Routes (<route>.hy3, <route>tp.csv) are read from the current folder;\n"
                      "closing the control panel, or the display, asks before it ends.\n"
                      "\n"
                      "  --demo         start in the folder of the demo routes that come with it\n"
                      "  -h, --help     show this help\n"
                      "  -v, --version  show the version\n";

// The platform Qt will take: -platform NAME on the command line, else
// QT_QPA_PLATFORM; empty for Qt's own choice.
std::string platformName(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return argv[i + 1];
    const char* env = std::getenv("QT_QPA_PLATFORM");
    return env ? env : "";
}

xcb_connection_t* probeConnection = nullptr;

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Whether an X display can be reached, when X is what Qt will use.
bool displayMissing(int argc, char** argv, std::string& why) {
    const std::string platform = platformName(argc, argv);
    if (!platform.empty() && platform.rfind("xcb", 0) != 0)
        return false; // offscreen, wayland, vnc...: Qt's own business
    if (platform.empty() && set("WAYLAND_DISPLAY"))
        return false;
    if (!set("DISPLAY")) {
        why = "DISPLAY is not set";
        return true;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(c) != 0;
    if (failed) {
        xcb_disconnect(c);
        why = std::string("cannot connect to DISPLAY=") + std::getenv("DISPLAY");
    } else {
        // Kept open until Qt has its own connection: a bare X server resets
        // when its last client leaves and refuses the next one meanwhile.
        probeConnection = c;
    }
    return failed;
}

QtMessageHandler previousHandler = nullptr;

void startHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        // Qt's own text goes on to advise reinstalling, which would not help.
        const QString first = message.section(QStringLiteral(". "), 0, 0);
        std::fprintf(stderr,
                     "rid860: the windows could not be opened: %s\n"
                     "It opens two windows: run it on a desktop, or under Xvfb.\n",
                     first.toLocal8Bit().constData());
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n",
                     qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

} // namespace

PlatformStartGuard::PlatformStartGuard() {
    previousHandler = qInstallMessageHandler(startHandler);
}

PlatformStartGuard::~PlatformStartGuard() {
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    if (probeConnection)
        xcb_disconnect(probeConnection);
    probeConnection = nullptr;
}

std::optional<int> runCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(a, "-v") == 0 || std::strcmp(a, "--version") == 0) {
            std::printf("rid860 %s\n", RID_VERSION);
            return 0;
        }
    }
    std::string why;
    if (displayMissing(argc, argv, why)) {
        std::fprintf(stderr,
                     "rid860: no display found (%s).\n"
                     "It opens two windows: run it on a desktop, or under Xvfb.\n",
                     why.c_str());
        return 1;
    }
    return std::nullopt;
}

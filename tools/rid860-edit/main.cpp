// rid860-edit: the route editor. Stops, ticket numbers and fares in a grid,
// the fare display at the selected stop beside it, the route checked as it
// is typed.
#include "EditorWindow.h"
#include "dialogs/QtJapanese.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] = "Usage: rid860-edit [FILE.hy3 | FILE.csv]\n"
                      "Edits a route's fare data: stops, ticket numbers and fares in a grid,\n"
                      "with the fare display at the selected stop beside it.\n"
                      "\n"
                      "  -h, --help     show this help\n"
                      "  -v, --version  show the version number\n";

} // namespace

int main(int argc, char** argv) {
    // Help and version without a display.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "-v") || !std::strcmp(argv[i], "--version")) {
            std::puts("rid860-edit (rid860) " RID_VERSION);
            return 0;
        }
    }
    if (argc > 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QtJapanese::install(app);
    QApplication::setApplicationName(QStringLiteral("rid860-edit"));
#ifdef RID_EDIT_APP_ID
    // Lets a Wayland desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(RID_EDIT_APP_ID));
#endif
    // Every route opened from here on gets a window of its own in this
    // instance; the last one closed ends it.
    auto* window = new edit::EditorWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // A file that does not open has been explained in a box; the window
    // stays, with a new route, for the user to open another.
    if (argc == 2)
        window->openFile(QString::fromLocal8Bit(argv[1]));
    return app.exec();
}

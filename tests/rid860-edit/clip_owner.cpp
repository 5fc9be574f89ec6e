// Puts its argument on the X clipboard as a spreadsheet would and keeps it
// there until another program takes the clipboard over or 60 s pass; the bare
// X server of the tests has no clipboard manager to hold it.
#include <QApplication>
#include <QClipboard>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: clip_owner TEXT\n", stderr);
        return 2;
    }
    QClipboard* clip = QApplication::clipboard();
    clip->setText(QString::fromUtf8(argv[1]));
    std::puts("ready");
    std::fflush(stdout);
    QObject::connect(clip, &QClipboard::dataChanged, &app, [clip] {
        if (!clip->ownsClipboard())
            QApplication::quit();
    });
    QTimer::singleShot(60000, &app, &QApplication::quit);
    return app.exec();
}

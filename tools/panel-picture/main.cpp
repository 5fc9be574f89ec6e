// Draws the built-in panel picture at build time, so that the program starts
// with it ready instead of drawing it (see display/PanelPictureBuiltIn.h).
// The file holds the picture's pixels as they lie in memory (32-bit RGB,
// rows top to bottom, no header), so that the program takes them as they
// are, without decoding.
// Usage: rid_make_panel_picture OUT
#include "display/PanelPicture.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

// The build shows its progress only: Qt's remarks about its surroundings (no
// runtime folder, no screen) are dropped, failures still told.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

int main(int argc, char** argv) {
    qInstallMessageHandler(quietHandler);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QImage picture = PanelPicture::draw().convertToFormat(QImage::Format_RGB32);
    QFile out(QString::fromLocal8Bit(argv[1]));
    const auto bytes = static_cast<qint64>(picture.sizeInBytes());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<const char*>(picture.constBits()), bytes) != bytes ||
        !out.flush()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}

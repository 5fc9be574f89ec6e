// Draws the built-in panel picture at build time, so that the program starts
// with it ready instead of drawing it (see display/PanelPictureBuiltIn.h).
// The file holds the picture's pixels as they lie in memory (32-bit RGB,
// rows top to bottom, no header), so that the program takes them as they
// are, without decoding.
// Usage: rid_make_panel_picture OUT
#include "companion/AtomicWriter.h"
#include "display/PanelPicture.h"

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
    const QByteArrayView bytes(picture.constBits(), picture.sizeInBytes());
    if (const auto why = writeFileAtomically(QString::fromLocal8Bit(argv[1]), bytes)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], why->toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

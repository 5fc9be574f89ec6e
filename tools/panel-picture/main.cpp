// Draws the built-in panel picture into a PNG file at build time, so that the
// program starts with it ready instead of drawing it (see PanelPicture).
// Usage: rid_make_panel_picture OUT.png
#include "display/PanelPicture.h"

#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QImageWriter out(QString::fromLocal8Bit(argv[1]), "png");
    if (!out.write(PanelPicture::draw())) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}

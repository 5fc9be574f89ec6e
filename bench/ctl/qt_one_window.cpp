// The yardstick for the program's start-up: the least a Qt Widgets program
// does to put one window on the screen. With `--japanese` the window shows a
// line of Japanese text, so that it finds and loads a Japanese face as the
// program must.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(320, 240);
    if (argc > 1 && std::strcmp(argv[1], "--japanese") == 0) {
        auto* text = new QLabel(QStringLiteral("運賃表示器 次は 市役所前です"), &window);
        text->move(16, 16);
    }
    window.show();
    return app.exec();
}

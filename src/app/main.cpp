#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("rid860"));
    window.resize(624, 341);
    window.show();
    return app.exec();
}

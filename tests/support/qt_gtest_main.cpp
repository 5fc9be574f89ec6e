// One main for every test binary: a QApplication exists, as the widgets and
// the font machinery need, headless unless a display was asked for, and the
// configuration folder is one of the binary's own.
#include "support/OwnConfigFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the tests while the build runs: listing needs no
    // application, whose platform would only print warnings into the build.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Before the application: Qt reads the folder once, at the first settings.
    const OwnConfigFolder config;
    if (!config.made())
        return 1;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

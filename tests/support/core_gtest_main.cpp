// The main of the test binaries of the logic rooms: a QCoreApplication only,
// so that these tests link no window system and show that the logic needs none.
// The configuration folder is one of the binary's own, as in the other main.
#include "support/OwnConfigFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    const OwnConfigFolder config;
    if (!config.made())
        return 1;
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

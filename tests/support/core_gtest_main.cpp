// The main of the test binaries of the logic rooms: a QCoreApplication only,
// so that these tests link no window system and show that the logic needs none.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

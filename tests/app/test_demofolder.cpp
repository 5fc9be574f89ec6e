// Where `rid860 --demo` looks for the demo routes.

#include "app/DemoFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Adds the program name that argv starts with, so demo({}) stands for a start without arguments.
bool demo(std::vector<const char*> args) {
    args.insert(args.begin(), "rid860");
    return DemoRequested(static_cast<int>(args.size()), args.data());
}

TEST(DemoRequested, AmongQtsOwnOptionsAndNotAfterDoubleDash) {
    EXPECT_FALSE(demo({}));
    EXPECT_TRUE(demo({"--demo"}));
    EXPECT_TRUE(demo({"-platform", "offscreen", "--demo", "-style", "fusion"}));
    // One dash is not enough: the option has to be spelled with two.
    EXPECT_FALSE(demo({"-demo"}));
    EXPECT_FALSE(demo({"--", "--demo"}));
}

// Creates the missing parent folders first, since opening a file for writing does not make them.
// ASSERT_TRUE needs a function that returns void.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Uses a tree of its own, removed when `root` goes out of scope, with `bin` standing in for the
// program's folder. The build tree's data is added first so that the later installed folder has
// something to take precedence over.
TEST(DemoFolder, InstalledBeforeBuildTreeAndOnlyWithFareData) {
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    EXPECT_EQ(DemoFolder(bin), QString());

    touch(root.filePath(QStringLiteral("data/demo/1.hy3")));
    EXPECT_EQ(DemoFolder(bin), root.filePath(QStringLiteral("data/demo")));

    // An installed folder without fare data is not the demo.
    touch(root.filePath(QStringLiteral("share/rid860/demo/1tp.csv")));
    EXPECT_EQ(DemoFolder(bin), root.filePath(QStringLiteral("data/demo")));
    // The .hy3 file makes the difference: the .csv alone left the answer at data/demo.
    touch(root.filePath(QStringLiteral("share/rid860/demo/25.hy3")));
    EXPECT_EQ(DemoFolder(bin), root.filePath(QStringLiteral("share/rid860/demo")));
    // A path with ".." or a trailing "/" is resolved all the same.
    EXPECT_EQ(DemoFolder(bin + QStringLiteral("/../bin/")),
              root.filePath(QStringLiteral("share/rid860/demo")));
}

} // namespace

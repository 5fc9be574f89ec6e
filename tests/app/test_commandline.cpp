// rid860's command line, read before any window exists, and where --demo looks.

#include "app/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts the program name in front, as in a real argv, so the cases list only what follows it. No
// null pointer ends the array; the count alone bounds it.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "rid860");
    return CommandLine::parse(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, HelpVersionDemoAndQtsOwnOptions) {
    using A = CommandLine::Action;
    struct Case {
        std::vector<const char*> args;
        A action;
        bool demo;
    };
    const Case cases[] = {
        {{}, A::Run, false},
        {{"--demo"}, A::Run, true},
        {{"-platform", "offscreen", "--demo"}, A::Run, true},
        {{"--help"}, A::Help, false},
        {{"-h"}, A::Help, false},
        {{"--demo", "--version"}, A::Version, false},
        {{"-v"}, A::Version, false},
        {{"-style", "fusion"}, A::Run, false},
        {{"--", "--help"}, A::Run, false}, // after "--" nothing is ours
    };
    // A request for help or the version is expected to leave `demo` false, even with --demo given
    // before it.
    for (const Case& c : cases) {
        const CommandLine cmd = parse(c.args);
        // Names the failing case by its last argument; back() on an empty vector would be
        // undefined, hence "(none)".
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        EXPECT_EQ(cmd.action, c.action);
        EXPECT_EQ(cmd.demo, c.demo);
    }
    EXPECT_TRUE(QByteArray(CommandLine::usage()).startsWith("Usage: rid860 "));
}

// The file stays empty, so the test below depends on names and places, not contents. A failed
// ASSERT leaves only this helper, not the test that called it.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The steps build on one another in one temporary tree, so their order matters: each adds one file
// and asks again.
TEST(DemoFolder, InstalledBeforeBuildTreeAndOnlyWithFareData) {
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // With no demo data in either place the answer is an empty string.
    EXPECT_EQ(DemoFolder(bin), QString());

    touch(root.filePath(QStringLiteral("data/demo/1.hy3")));
    EXPECT_EQ(DemoFolder(bin), root.filePath(QStringLiteral("data/demo")));

    // An installed folder without fare data is not the demo.
    touch(root.filePath(QStringLiteral("share/rid860/demo/1tp.csv")));
    EXPECT_EQ(DemoFolder(bin), root.filePath(QStringLiteral("data/demo")));
    // Now both folders hold a .hy3 file, and the installed one wins.
    touch(root.filePath(QStringLiteral("share/rid860/demo/25.hy3")));
    EXPECT_EQ(DemoFolder(bin), root.filePath(QStringLiteral("share/rid860/demo")));
    // A path with ".." or a trailing "/" is resolved all the same.
    EXPECT_EQ(DemoFolder(bin + QStringLiteral("/../bin/")),
              root.filePath(QStringLiteral("share/rid860/demo")));
}

} // namespace

// Each command that writes a file, run as a user would, with its output on
// a real full disk and at names that are no regular file: it must say so,
// end with status 1 and leave what was there as it was.
#include "support/FullDisk.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the command-line tools as separate processes against outputs they can write, must refuse or
// run out of room for, and checks exit status, message and what is left on disk. Four tests walk
// the shared table from commands(), with withPaths() putting real paths in place of its markers,
// and use kOld as the earlier content that must be replaced or survive. The last two tests bring
// tables of their own, because there the input is what varies. A failed write or read ends with
// status 1, an output that is also an input with status 2.
struct Command {
    const char* name;
    QString program;
    // The arguments, with the output's path for "OUT" and a scratch folder
    // off the full disk for "SCRATCH".
    QStringList args;
};

// Works on its own copy of the arguments, so the shared table keeps its markers for the next run.
// OUT must be a whole argument, while SCRATCH is replaced inside one too: with the folder /tmp/x,
// "SCRATCH/7.hy3" becomes "/tmp/x/7.hy3".
QStringList withPaths(QStringList args, const QString& out, const QString& scratch) {
    for (QString& a : args) {
        if (a == QLatin1String("OUT"))
            a = out;
        a.replace(QLatin1String("SCRATCH"), scratch);
    }
    return args;
}

const QString kFeed = QStringLiteral(DEMO_SRC "/gtfs");

// A command added here is covered by the four tests that loop over this table. Where a command
// writes two files, the one under test is OUT and the other goes to SCRATCH, so a failure can be
// laid to the output being tested. The table is built on the first call, from a test body, when
// kFeed is already set.
const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"hy3tool build",
         QStringLiteral(HY3TOOL),
         {"build", QStringLiteral(DEMO_SRC "/25.csv"), "-o", "OUT"}},
        {"hy3tool import-gtfs",
         QStringLiteral(HY3TOOL),
         {"import-gtfs", kFeed, "--trip", "R7-0800", "-o", "OUT"}},
        {"hy3tool import-gtfs --csv",
         QStringLiteral(HY3TOOL),
         {"import-gtfs", kFeed, "--trip", "R7-0800", "--csv", "-o", "OUT"}},
        {"hy3tool import-gtfs --words",
         QStringLiteral(HY3TOOL),
         {"import-gtfs", kFeed, "--trip", "R7-0800", "-o", "SCRATCH/7.hy3", "--words", "OUT"}},
        {"hy3tool announce",
         QStringLiteral(HY3TOOL),
         {"announce", QStringLiteral(DEMO_BUILT "/7.hy3"), "-o", "OUT", "--force"}},
        {"hy3tool import-gtfs --announcements",
         QStringLiteral(HY3TOOL),
         {"import-gtfs", kFeed, "--trip", "R7-0800", "-o", "SCRATCH/7.hy3", "--announcements",
          "OUT", "--force"}},
        {"rid860-shot",
         QStringLiteral(RID860_SHOT),
         {QStringLiteral(DEMO_BUILT "/25.hy3"), "--stop", "2", "-o", "OUT"}},
        {"rid860-ticket render",
         QStringLiteral(RID860_TICKET),
         {"render", QStringLiteral(DEMO_SRC "/full.4SP"), "--stop", "市役所前", "--ticket", "2",
          "--route", "25", "--date", "2008/03/02", "--company", "0", "-o", "OUT"}},
        {"rid860-speak -o", QStringLiteral(RID860_SPEAK), {"-o", "OUT", "次は、市役所前です"}},
    };
    return all;
}

// Content that none of the commands would produce: the first test sees by it that new output came,
// the failure tests that the old file was left alone.
const QByteArray kOld = QByteArray(498, '\x5a');

TEST(WrittenFiles, EveryCommandWritesItsOutputWholeAndKeepsALink) {
    for (const Command& c : commands()) {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.out"));
        ASSERT_TRUE(writeAll(real, kOld));
        // The command is given the link, not the file. One that renamed a finished file over the
        // path it was given would turn the link into a regular file and leave the old bytes in
        // real.out; the checks below catch both.
        const QString link = dir.filePath(QStringLiteral("link.out"));
        ASSERT_TRUE(QFile::link(real, link));
        const ToolRun r = runTool(c.program, withPaths(c.args, link, dir.path()));
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.name;
        const QByteArray now = readAll(real);
        EXPECT_GT(now.size(), 0) << c.name;
        EXPECT_NE(now, kOld) << c.name;
    }
}

TEST(WrittenFiles, AFullDiskFailsEveryCommandAndLeavesTheOldFileByteForByte) {
    for (const Command& c : commands()) {
        FullDisk disk(64);
        if (!disk.mounted())
            GTEST_SKIP() << disk.why().toStdString();
        // Lies off the full disk, so a command's second file has room and the lack of space is met
        // at OUT.
        QTemporaryDir scratch;
        const QString out = disk.filePath(QStringLiteral("out"));
        // The old file has to be written before fill(), which leaves no room for it afterwards.
        ASSERT_TRUE(writeAll(out, kOld));
        ASSERT_TRUE(disk.fill());
        const ToolRun r = runTool(c.program, withPaths(c.args, out, scratch.path()));
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("ディスクの空きが足りません")))
            << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(readAll(out), kOld) << c.name;
        // A temporary file that was begun and not removed would show up here as a third name.
        EXPECT_EQ(disk.names(), (QStringList{FullDisk::kFiller, "out"}))
            << c.name << ": no temporary file is left";
    }
}

// A device, FIFO or folder given as the output is refused before anything is
// written: as root, replacing /dev/null would break every program using it.
TEST(WrittenFiles, EveryCommandRefusesAnOutputThatIsNoRegularFile) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Opening a FIFO for writing blocks until something reads from it, so a command that opened
    // its output before looking at what it is would hang here instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString toNull = dir.filePath(QStringLiteral("to-null"));
    // The kind of file must be judged by where the link leads. Links as such are accepted, as the
    // first test shows.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), toNull));
    const struct {
        QString out;
        const char* said;
    } targets[] = {
        {QStringLiteral("/dev/null"), "ファイルではなく装置です"},
        {toNull, "ファイルではなく装置です"},
        {fifo, "ファイルではなく FIFO です"},
        {folder, "ファイルではなくフォルダーです"},
    };
    for (const Command& c : commands())
        for (const auto& t : targets) {
            // Nine commands at four targets make 36 runs, all on the same targets, so the checks
            // after the loop cover them together.
            const ToolRun r = runTool(c.program, withPaths(c.args, t.out, dir.path()));
            EXPECT_EQ(r.exitCode, 1) << c.name << " -o " << t.out.toStdString();
            EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(t.said)))
                << c.name << " -o " << t.out.toStdString() << ": " << r.err.toStdString();
        }
    // The word struct is needed, since a function of the same name hides the type. If a command
    // had replaced the device, the path would now name a regular file and S_ISCHR would be false.
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    QFileInfo fi(fifo);
    EXPECT_FALSE(fi.isFile());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// A file its user made read-only is not replaced by any command, although
// the folder is theirs to write in. Run as an ordinary user: root may write
// any file (as root, the commands run as uid 65534 through setpriv).
TEST(WrittenFiles, EveryCommandRefusesToReplaceAFileItsUserCannotWrite) {
    const bool root = ::geteuid() == 0;
    if (root && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "running as root without setpriv: no way to run as an ordinary user";
    for (const Command& c : commands()) {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        ASSERT_TRUE(writeAll(out, kOld));
        ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), 0444), 0);
        QStringList args = withPaths(c.args, out, dir.path());
        QString program = c.program;
        if (root) {
            // The folder is handed over along with the file. QTemporaryDir makes it for its owner
            // alone, so uid 65534 could not even enter it otherwise, and the refusal has to come
            // from the file's mode rather than from the folder.
            for (const QString& f : {dir.path(), out})
                ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 65534, 65534), 0);
            // setpriv takes its own options first, then the program and that program's arguments.
            // The program's path is therefore put in the list before the variable is overwritten
            // on the next step.
            args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} + args;
            program = QStringLiteral("setpriv");
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Settings and home point into the folder the ordinary user owns. Under root the inherited
        // ones could belong to root, and a tool might then fail for a reason this test is not
        // about.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        env.insert(QStringLiteral("HOME"), dir.path());
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        p.setProcessEnvironment(env);
        p.start(program, args);
        // False when the program could not be started as well as when it takes over a minute, so
        // the exit code below is that of a finished run.
        ASSERT_TRUE(p.waitForFinished(60000)) << c.name;
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("書き込みが禁止されたファイルです")))
            << c.name << ": " << err.toStdString();
        EXPECT_EQ(readAll(out), kOld) << c.name;
        // Hidden files are listed too, so a temporary file with a leading dot is found. SCRATCH is
        // this same folder here, so the list also proves that a command refused its OUT before
        // writing its second file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"out"}))
            << c.name << ": no temporary file is left";
    }
}

// An output that is one of the command's own inputs, under another
// spelling, would be read after it was replaced or lose what it held: every
// command refuses it before anything is written.
TEST(WrittenFiles, EveryCommandRefusesToWriteOverItsOwnInput) {
    // IN is the input and OUT the same file spelt another way; AUX another input.
    const struct {
        const char* name;
        QString program;
        // input is copied to IN in a fresh folder, or IN is made empty when input is empty. aux is
        // passed with its own path, not copied, and stands for an input that is not the one under
        // threat.
        QString input, aux;
        QStringList args;
        // Taken relative to the test's folder: "./IN" gives a path that differs as text but names
        // the same file, and "link" reaches it through a symbolic link. "IN-words.txt" is a file
        // the test never creates, so the route's words file is refused as an output even when it
        // does not exist yet.
        const char* out;
    } cases[] = {
        {"hy3tool build",
         QStringLiteral(HY3TOOL),
         QStringLiteral(DEMO_SRC "/25.csv"),
         QString(),
         {"build", "IN", "-o", "OUT"},
         "./IN"},
        {"rid860-ticket render",
         QStringLiteral(RID860_TICKET),
         QStringLiteral(DEMO_SRC "/full.4SP"),
         QString(),
         {"render", "IN", "--stop", "A", "--ticket", "2", "-o", "OUT"},
         "./IN"},
        {"rid860-speak --csv -o",
         QStringLiteral(RID860_SPEAK),
         QStringLiteral(DEMO_SRC "/25tp.csv"),
         QString(),
         {"--csv", "IN", "-o", "OUT"},
         "./IN"},
        {"rid860-speak --route -o",
         QStringLiteral(RID860_SPEAK),
         QStringLiteral(DEMO_BUILT "/7.hy3"),
         QString(),
         {"--route", "IN", "-o", "OUT", "駅前"},
         "./IN"},
        {"rid860-speak the route's words -o",
         QStringLiteral(RID860_SPEAK),
         QStringLiteral(DEMO_BUILT "/7.hy3"),
         QString(),
         {"--route", "IN", "-o", "OUT", "駅前"},
         "IN-words.txt"},
        {"rid860-shot route",
         QStringLiteral(RID860_SHOT),
         QStringLiteral(DEMO_BUILT "/25.hy3"),
         QString(),
         {"IN", "--stop", "1", "-o", "OUT"},
         "link"},
        {"rid860-shot --settings",
         QStringLiteral(RID860_SHOT),
         QString(),
         QStringLiteral(DEMO_BUILT "/25.hy3"),
         {"AUX", "--stop", "1", "--settings", "IN", "-o", "OUT"},
         "./IN"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("IN"));
        if (c.input.isEmpty())
            ASSERT_TRUE(writeAll(in, QByteArray())) << c.name; // an empty settings file
        else
            ASSERT_TRUE(QFile::copy(c.input, in)) << c.name;
        ASSERT_TRUE(QFile::link(in, dir.filePath(QStringLiteral("link"))));
        QStringList args = c.args;
        // Unlike withPaths(), this replaces whole arguments only.
        for (QString& a : args)
            a = a == u"IN"    ? in
                : a == u"AUX" ? c.aux
                : a == u"OUT" ? dir.path() + u'/' + QString::fromUtf8(c.out)
                              : a;
        const QByteArray before = readAll(in);
        const ToolRun r = runTool(c.program, args);
        // Status 2 sets this apart from the refusals above, which end with 1. The message may be
        // in English or Japanese.
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("same file") ||
                    QString::fromUtf8(r.err).contains("同じファイル"))
            << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(readAll(in), before) << c.name;
    }
}

// The same failure is told in the same words by every tool.
TEST(WrittenFiles, EveryToolTellsAMissingOrFolderInputInTheSameWords) {
    QTemporaryDir dir;
    const struct {
        QString input;
        const char* said;
    } inputs[] = {
        {dir.filePath(QStringLiteral("none")), "ファイルまたはフォルダーが見つかりません"},
        {dir.path(), "ファイルではなくフォルダーです"},
    };
    const QString out = dir.filePath(QStringLiteral("out"));
    for (const auto& in : inputs) {
        // Built anew for each input, since the arguments contain its path. The --template entry
        // pairs the bad input with a good route, so the complaint can only be about the template.
        const struct {
            const char* name;
            QString program;
            QStringList args;
        } tools[] = {
            {"hy3tool check", QStringLiteral(HY3TOOL), {"check", in.input}},
            {"hy3tool build", QStringLiteral(HY3TOOL), {"build", in.input, "-o", out}},
            {"hy3tool lint", QStringLiteral(HY3TOOL), {"lint", in.input}},
            {"hy3tool announce", QStringLiteral(HY3TOOL), {"announce", in.input, "-o", out}},
            {"hy3tool announce --template",
             QStringLiteral(HY3TOOL),
             {"announce", QStringLiteral(DEMO_BUILT "/7.hy3"), "--template", in.input, "-o", out}},
            {"rid860-shot", QStringLiteral(RID860_SHOT), {in.input, "--stop", "1", "-o", out}},
            {"rid860-ticket check", QStringLiteral(RID860_TICKET), {"check", in.input}},
            {"rid860-speak --check", QStringLiteral(RID860_SPEAK), {"--check", in.input}},
        };
        for (const auto& t : tools) {
            const ToolRun r = runTool(t.program, t.args);
            EXPECT_EQ(r.exitCode, 1) << t.name << " " << in.input.toStdString();
            // Both streams are searched, so it does not matter on which of them a tool reports the
            // failure.
            EXPECT_TRUE(QString::fromUtf8(r.out + r.err).contains(QString::fromUtf8(in.said)))
                << t.name << " " << in.input.toStdString() << ": " << (r.out + r.err).toStdString();
        }
    }
}

} // namespace

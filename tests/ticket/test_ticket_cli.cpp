// rid860-ticket as plugin authors run it.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    // Stays -1, with out and err empty, when the tool crashed or outran the time limit, so a
    // comparison with 0, 1 or 2 fails without a separate check.
    int exitCode = -1;
    QString out, err;
};

// Blocks until the tool ends. env replaces the child's whole environment, so a caller starts from
// systemEnvironment() and changes what it needs.
ToolRun tool(const QStringList& args,
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(RID860_TICKET), args);
    ToolRun r;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

// The exit code carries the verdict: 0 for an accepted plugin, 1 for a rejected one with the
// reason on stderr, 2 for a command line that is incomplete.
TEST(TicketCli, CheckListsTheCapabilitiesOrTheFirstErrorWithItsLine) {
    const ToolRun ok = tool({QStringLiteral("check"), QStringLiteral(RID_DEMO_DATA "/plain.4SP")});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(
        ok.out,
        QStringLiteral("日付の印字 ---> 可能\n時刻の印字 ---> 可能\n系統番号の印字 ---> 不可\n"
                       "停名の印字 ---> 可能\nバーコード印字 ---> 不可\n社名切り替え:---> 不可\n"));

    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.4SP"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RID860-TICKET 1\r\n[info]\r\nwidth = 100\r\nheight = 50\r\n[draw]\r\n"
            "text x=0 y=0 size=300 text=\"{ticket}\"\r\n");
    // QFile buffers its writes, so the file is closed before another process reads it.
    f.close();
    const ToolRun no = tool({QStringLiteral("check"), bad});
    EXPECT_EQ(no.exitCode, 1);
    EXPECT_TRUE(no.out.isEmpty());
    EXPECT_TRUE(no.err.contains(QStringLiteral("line 6, field 'size': 300 is outside 6 to 200")))
        << no.err.toStdString();

    EXPECT_EQ(tool({QStringLiteral("check")}).exitCode, 2);
    // --stop lacks its value. The result is 2 although the plugin named is one that check rejects
    // with 1.
    EXPECT_EQ(tool({QStringLiteral("render"), bad, QStringLiteral("--stop")}).exitCode, 2);
}

// What the build runs says nothing unless something is wrong, and --help
// starts no Qt at all: with a platform that does not exist, an application
// would abort.
TEST(TicketCli, TheBuildsCheckAndHelpPrintNothingTheyNeedNot) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt warns on stderr when it has to make up a runtime folder, so the variable is removed to
    // show that the check stays silent even then.
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const ToolRun quiet = tool({QStringLiteral("check"), QStringLiteral("--quiet"),
                                QStringLiteral(RID_DEMO_DATA "/full.4SP")},
                               env);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out + quiet.err, QString());
    const ToolRun missing = tool(
        {QStringLiteral("check"), QStringLiteral("--quiet"), QStringLiteral("/none.4SP")}, env);
    // --quiet drops the report of a success but not the reason for a failure.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(
        missing.err,
        QStringLiteral("rid860-ticket: /none.4SP: ファイルまたはフォルダーが見つかりません\n"));

    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    const ToolRun help = tool({QStringLiteral("--help")}, env);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: rid860-ticket")))
        << help.out.toStdString();
    EXPECT_EQ(help.err, QString());
}

TEST(TicketCli, RenderDrawsTheTicketAtThePluginsSize) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("t.png"));
    const ToolRun r =
        tool({QStringLiteral("render"), QStringLiteral(RID_DEMO_DATA "/full.4SP"),
              QStringLiteral("--stop"), QStringLiteral("市役所前"), QStringLiteral("--ticket"),
              QStringLiteral("2"), QStringLiteral("--route"), QStringLiteral("25"),
              QStringLiteral("--date"), QStringLiteral("2008/03/02"), QStringLiteral("--company"),
              QStringLiteral("0"), QStringLiteral("-o"), png});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage img(png);
    EXPECT_EQ(img.size(), QSize(224, 112));
    // The decoder is optional: without it the test ends here, with the exit code and the picture's
    // size checked.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        return;
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    // Route 25 and ticket 2 read back padded to three digits, 025 and 002, between the start and
    // stop letters A and B.
    EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(),
              QStringLiteral("A025002B"));
}

// The ticket preview in the running program: a ticket at every stop of the
// demo route with the full demo plugin, its bar code readable, the surface
// cleared white when the preview is off, and its copy on the clipboard.
#include "app/Program.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool allWhite(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

QString decode(const QImage& img) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("t.png"));
    img.save(png);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    zbar.waitForFinished(30000);
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(TicketPreview, FullDemoPluginDrawsATicketAtEveryStopOfTheDemoRoute) {
    QDir::setCurrent(QStringLiteral(RID_DEMO_BUILD));
    Program p(QStringLiteral("rid860"));
    p.start();
    QCoreApplication::processEvents();
    const QString plugin = QStringLiteral(RID_DEMO_BUILD "/full.4SP");

    // What the options page's plugin choice does through the host and the panel.
    PlginInfo info;
    ASSERT_TRUE(p.ticketHost().GetPlgInfo(plugin, info));
    p.ticketPanel().SetCompanies(p.ticketHost().CorpNames(plugin));
    p.ticketPanel().SetPreviewSize(info.field(2), info.field(3));
    p.options().setNumber(OptId::chkUseSeiriPrev, 1);
    p.options().setText(OptId::txtSeiriPlgDir, plugin);
    frmCtl& ctl = p.controlPanel();
    ASSERT_EQ(ctl.CompanyList()->count(), 3);
    QTest::mouseClick(ctl.Check4, Qt::LeftButton);

    ControlPanel& panel = p.panel();
    panel.KeypadKey(ControlPanel::kKeyRouteMode);
    panel.KeypadKey(1);
    panel.RouteSet(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.Busy(); }, 20000)); // the lamp test
    const RouteState& route = p.routeState();
    ASSERT_EQ(route.RecordCount, 12);

    const bool zbar = !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
    for (int stop = 1;; ++stop) {
        const QImage& ticket = ctl.Preview()->image();
        ASSERT_EQ(ticket.size(), QSize(224, 112)) << stop;
        ASSERT_FALSE(allWhite(ticket)) << stop;
        if (zbar && (stop == 1 || stop == 12)) {
            EXPECT_EQ(decode(ticket),
                      QStringLiteral("A001%1B").arg(p.stopTable().entry(stop).TicketNumber, 3, 10,
                                                    QLatin1Char('0')))
                << stop;
        }
        if (stop == route.RecordCount)
            break;
        QTest::mouseClick(ctl.Command2[1], Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(route.CurrentIndex, stop); // moved one stop on
    }

    // The copy is the surface's picture at its size.
    const QImage shown = ctl.Preview()->image();
    ctl.MnuHideCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(224, 112));
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(shown.format()), shown);

    // Preview off: the next stop shown leaves the surface white.
    p.options().setNumber(OptId::chkUseSeiriPrev, 0);
    QTest::mouseClick(ctl.Command2[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(allWhite(ctl.Preview()->image()));
}

TEST(TicketPreview, OptionsPageChoiceDrawsAndTheSettingsFileRestoresIt) {
    QDir::setCurrent(QStringLiteral(RID_DEMO_BUILD));
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("rid860.in4"));
    const QString plugin = QStringLiteral(RID_DEMO_BUILD "/full.4SP");
    {
        Program p(QStringLiteral("rid860"), settings);
        p.start();
        QCoreApplication::processEvents();
        OptionsLogic& page = p.optionsLogic();
        page.set(OptId::chkUseSeiriPrev, 1);
        ASSERT_NE(page.SetPlgin(plugin), 0);
        // rid860-ticket check prints what the options page lists, for both demo plugins.
        PlginInfo info;
        ASSERT_TRUE(p.ticketPlugins().GetPlgInfo(plugin, info));
        EXPECT_EQ(page.pluginProperties(), plginCapabilityLines(info));
        EXPECT_EQ(page.pluginComment(), p.ticketHost().PlgComment(plugin));
        const QString plain = QStringLiteral(RID_DEMO_BUILD "/plain.4SP");
        ASSERT_NE(page.SetPlgin(plain), 0);
        ASSERT_TRUE(p.ticketPlugins().GetPlgInfo(plain, info));
        EXPECT_EQ(page.pluginProperties(), plginCapabilityLines(info));
        ASSERT_NE(page.SetPlgin(plugin), 0);
        page.setText(OptId::txtSeiriPlgDir, plugin);
        frmCtl& ctl = p.controlPanel();
        EXPECT_EQ(ctl.CompanyList()->count(), 3);
        QTest::mouseClick(ctl.Check4, Qt::LeftButton);
        p.panel().KeypadKey(ControlPanel::kKeyRouteMode);
        p.panel().KeypadKey(1);
        p.panel().RouteSet(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p.panel().Busy(); }, 20000)); // the lamp test
        EXPECT_EQ(ctl.Preview()->image().size(), QSize(224, 112));
        EXPECT_FALSE(allWhite(ctl.Preview()->image()));
        p.settings().SaveSettings();
    }
    // The next start reads the plugin back: its size, its companies, the
    // preview open and in use.
    Program p(QStringLiteral("rid860"), settings);
    p.start();
    QCoreApplication::processEvents();
    frmCtl& ctl = p.controlPanel();
    EXPECT_TRUE(p.options().isChecked(OptId::chkUseSeiriPrev));
    EXPECT_EQ(p.options().text(OptId::txtSeiriPlgDir), plugin);
    EXPECT_EQ(ctl.CompanyList()->count(), 3);
    EXPECT_EQ(ctl.Preview()->size(), QSize(224, 112));
    EXPECT_TRUE(ctl.Check4->isChecked());
    p.panel().KeypadKey(ControlPanel::kKeyRouteMode);
    p.panel().KeypadKey(1);
    p.panel().RouteSet(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.panel().Busy(); }, 20000)); // the lamp test
    EXPECT_FALSE(allWhite(ctl.Preview()->image()));
}

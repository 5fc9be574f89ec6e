// "…をエクスプローラで開く": the folder handed to the file manager, caught by a
// handler of file URLs in its place.
#include "app/OptionsAdapters.h"

#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs openFolder with a QObject registered as the handler of file URLs, so each call leaves its
// URL in `opened` and no file manager starts. The test moves into a temporary folder, compares
// each URL with the absolute folder expected, then unregisters the handler and returns to the old
// folder.
class Catcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST(OpenFolder, RelativeAndEmptyFoldersAreTheCurrentFoldersOwn) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub dir/運賃")));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // Read back after the change: the temporary path may lead through a symbolic link, and the
    // current path is then spelt differently.
    const QString here = QDir::currentPath();
    Catcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const struct {
        QString option;
        QString folder;
    } cases[] = {
        {QString(), here},
        {QStringLiteral("sub dir"), here + QStringLiteral("/sub dir")},
        {QStringLiteral("./sub dir/../sub dir/運賃/"), here + QStringLiteral("/sub dir/運賃")},
        {here + QStringLiteral("/sub dir"), here + QStringLiteral("/sub dir")},
    };
    Vx3OptionDialogs dialogs;
    for (const auto& c : cases) {
        catcher.opened.clear();
        dialogs.openFolder(c.option);
        ASSERT_EQ(catcher.opened.size(), 1) << c.option.toStdString();
        EXPECT_EQ(catcher.opened[0], QUrl::fromLocalFile(c.folder)) << c.option.toStdString();
        EXPECT_TRUE(catcher.opened[0].isLocalFile());
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDir::setCurrent(before);
}

} // namespace

#include "test_open_folder.moc"

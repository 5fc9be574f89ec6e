/*
 * Feeds GetOsInfoFrom small os-release texts, rewritten at one path, and checks the name it picks
 * and unquotes.
 */
#include "companion/OsInfo.h"
#include "support/FareFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(OsInfo, NameFromOsRelease) {
    QTemporaryDir dir;
    // PRETTY_NAME wins over NAME when both are present, and NAME serves when it stands alone.
    const struct {
        const char* content;
        const char* name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Fedora\n", "Fedora"},
        {"PRETTY_NAME='Quoted \\\"One\\\"'\n", "Quoted \"One\""},
    };
    for (const auto& c : cases) {
        const QString p = dir.filePath("os-release");
        fixture::writeFile(p, c.content);
        EXPECT_EQ(GetOsInfoFrom(p), QString::fromUtf8(c.name));
    }
    // A missing file must still yield some text.
    EXPECT_FALSE(GetOsInfoFrom(dir.filePath("missing")).isEmpty());
    EXPECT_FALSE(GetOsInfo().isEmpty());
    EXPECT_NE(GetOsInfo(), QStringLiteral("Windows Vista"));
}

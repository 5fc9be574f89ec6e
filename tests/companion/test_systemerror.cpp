/*
 * Compares the text for common errno values word for word, and a rare one by its prefix and
 * length.
 */
#include "companion/SystemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(SystemErrorText, CommonCausesInJapaneseOthersWithTheirNumber) {
    const struct {
        int err;
        const char* text;
    } cases[] = {
        {ENOENT, "ファイルまたはフォルダーが見つかりません"},
        {EACCES, "アクセスの許可がありません"},
        {EPERM, "アクセスの許可がありません"},
        {ENOSPC, "ディスクの空きが足りません"},
        {EROFS, "読み取り専用のファイルシステムです"},
        {EISDIR, "ファイルではなくフォルダーです"},
        {ENOTDIR, "途中のフォルダーがフォルダーではありません"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemErrorText(c.err), QString::fromUtf8(c.text)) << c.err;
    // A rare cause keeps the system's own text, marked with its number.
    const QString rare = SystemErrorText(EXDEV);
    EXPECT_TRUE(rare.startsWith(QStringLiteral("システムのエラー %1（").arg(EXDEV)))
        << rare.toStdString();
    // The prefix is 12 characters long with a two-digit number, as EXDEV is on Linux (18), so a
    // longer text proves that something follows the bracket.
    EXPECT_GT(rare.size(), 12);
}

} // namespace

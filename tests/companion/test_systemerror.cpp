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
        {EACCES, "読み取りの許可がありません"},
        {EPERM, "読み取りの許可がありません"},
        {EISDIR, "ファイルではなくフォルダーです"},
        {ENOTDIR, "途中のフォルダーがフォルダーではありません"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemErrorText(c.err), QString::fromUtf8(c.text)) << c.err;
    // A rare cause keeps the system's own text, marked with its number.
    const QString rare = SystemErrorText(EXDEV);
    EXPECT_TRUE(rare.startsWith(QStringLiteral("システムのエラー %1（").arg(EXDEV)))
        << rare.toStdString();
    EXPECT_GT(rare.size(), 12);
}

} // namespace

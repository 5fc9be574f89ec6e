#include "companion/ControlText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// One table: the text, as shown, and as the voice is given it.
TEST(ControlText, ShownAsPicturesAndLeftOutForTheVoice) {
    using namespace std::string_view_literals;
    const struct {
        std::u16string_view text, shown, spoken;
    } cases[] = {
        {u"駅前"sv, u"駅前"sv, u"駅前"sv},
        {u"\x1b[31m駅前\x1b[0m"sv, u"␛[31m駅前␛[0m"sv, u"駅前"sv},
        {u"\x1b]0;盗った\x07駅前"sv, u"␛]0;盗った␇駅前"sv, u"駅前"sv},
        {u"\x1b]2;t\x1b\\駅前"sv, u"␛]2;t␛\\駅前"sv, u"駅前"sv},
        {u"駅\x1b]前"sv, u"駅␛]前"sv, u"駅前"sv}, // never ended: only its opening goes
        {u"駅\x1b[3"sv, u"駅␛[3"sv, u"駅"sv},
        {u"駅前\r\n北口"sv, u"駅前␍␊北口"sv, u"駅前 北口"sv},
        {u"駅\t前"sv, u"駅␉前"sv, u"駅 前"sv},
        {u"駅\b\x7f\0前"sv, u"駅␈␡␀前"sv, u"駅前"sv},
        {u"駅\x9b"
         u"1m\x85前"sv,
         u"駅\xfffd"
         u"1m\xfffd前"sv,
         u"駅前"sv},
        {u"円\\100"sv, u"円\\100"sv, u"円\\100"sv}, // the yen sign stays as it is
    };
    for (const auto& c : cases) {
        const QString text = QStringView(c.text).toString();
        const QString shown = QStringView(c.shown).toString();
        SCOPED_TRACE(shown.toStdString());
        EXPECT_EQ(ShowControls(text), shown);
        EXPECT_EQ(DropControls(text), QStringView(c.spoken).toString());
        EXPECT_EQ(HasControls(text), text != shown);
    }
}

// The tools' printer keeps the line feeds and tabs of their own layout.
TEST(ControlText, PrintedWithTheToolsOwnLineFeedsAndTabs) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&buffer, &size);
    ASSERT_NE(f, nullptr);
    PrintText(f,
              QStringLiteral("a7.hy3\t") + ShowControls(u"駅\n前") + QStringLiteral("\x1b[2J\n"));
    std::fclose(f);
    EXPECT_EQ(QString::fromUtf8(buffer, static_cast<qsizetype>(size)),
              QStringLiteral("a7.hy3\t駅␊前␛[2J\n"));
    std::free(buffer);
}

} // namespace

// The kana the voice is given: numbers by our own rules, the rest by MeCab
// and the user dictionary.
#include "sound/KanaReader.h"
#include "sound/NumberReading.h"
#include "SoundFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(NumberReading, Table) {
    const struct {
        const char* text;
        const char* kana;
    } cases[] = {
        {"0", "ぜろ"},
        {"7", "なな"},
        {"10", "じゅう"},
        {"19", "じゅうきゅう"},
        {"100", "ひゃく"},
        {"300", "さんびゃく"},
        {"600", "ろっぴゃく"},
        {"800", "はっぴゃく"},
        {"1000", "せん"},
        {"3000", "さんぜん"},
        {"8000", "はっせん"},
        {"10000", "いちまん"},
        {"11000", "いちまんせん"},
        {"10000000", "いっせんまん"},
        {"100000000", "いちおく"},
        {"2026", "にせんにじゅうろく"},
        {"0120", "ぜろいちにぜろ"},
        {"230円", "にひゃくさんじゅうえん"},
        {"4円", "よえん"},
        {"1,000円", "せんえん"},
        {"1万円", "いちまんえん"},
        {"3万5000", "さんまんごせん"},
        {"1分", "いっぷん"},
        {"3分", "さんぷん"},
        {"5分", "ごふん"},
        {"6分", "ろっぷん"},
        {"10分", "じゅっぷん"},
        {"4時", "よじ"},
        {"7時", "しちじ"},
        {"9時", "くじ"},
        {"14時", "じゅうよじ"},
        {"10:30", "じゅうじさんじゅっぷん"},
        {"8:00", "はちじ"},
        {"1丁目", "いっちょうめ"},
        {"8丁目", "はっちょうめ"},
        {"3本", "さんぼん"},
        {"1本", "いっぽん"},
        {"3階", "さんがい"},
        {"1人", "ひとり"},
        {"4人", "よにん"},
        {"4月", "しがつ"},
        {"2番", "にばん"},
        {"1.5", "いってんご"},
        {"20歳", "はたち"},
        {"5km", "ごきろめーとる"},
        {"5mm", "ごmm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberReading::readNumbersIn(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.kana))
            << c.text;
}

TEST(NumberReading, LongNumbersAreReadDigitByDigit) {
    EXPECT_EQ(NumberReading::readDigits(QString(25, QLatin1Char('9'))),
              QString::fromUtf16(u"きゅう").repeated(25));
}

namespace {

KanaReader& reader() {
    static std::unique_ptr<KanaReader> r = KanaReader::create();
    return *r;
}

} // namespace

TEST(KanaReader, UsesMeCabsPronunciation) {
    ASSERT_NE(KanaReader::create(), nullptr) << "MeCab or its dictionary is missing";
    const struct {
        const char* text;
        const char* kana;
    } cases[] = {
        {"次は", "つぎわ"},
        {"次は、駅前です", "つぎわ、えきまえです"},
        {"お降りの方はお知らせください", "おおりのかたわおしらせください"},
        {"運賃は後払いです", "うんちんわあとばらいです"},
        {"整理券をお取りください", "せいりけんをおとりください"},
        {"運賃は230円です", "うんちんわにひゃくさんじゅうえんです"},
        {"２３０円", "にひゃくさんじゅうえん"}, // full-width digits
        {"ｶﾀｶﾅ", "かたかな"},
        {"三百円", "さんびゃくえん"}, // kanji numerals get the number rules
        {"八百円", "はっぴゃくえん"},
        {"二千五百円", "にせんごひゃくえん"},
        {"一万二千円", "いちまんにせんえん"},
        {"十三", "じゅーさん"}, // no 百 or 千: left to MeCab
        {"千円", "せんえん"},
        {"八千代行き", "やちよいき"},
        {"一丁目", "いっちょうめ"}, // a numeral before a counter
        {"三番", "さんばん"},
        {"九時", "くじ"},
        {"星見ヶ原", "ほしみがはら"},
        {"Thank you", "Thank you"}, // blanks stay
    };
    for (const auto& c : cases)
        EXPECT_EQ(reader().reading(QString::fromUtf8(c.text)), QString::fromUtf8(c.kana)) << c.text;
}

TEST(KanaReader, TenMinutesOnlyInDigits) {
    // 十分 is also "enough": only 10分 gets the counter's sound change.
    EXPECT_NE(reader().reading(QStringLiteral("十分")), QStringLiteral("じゅっぷん"));
    EXPECT_EQ(reader().reading(QStringLiteral("10分")), QStringLiteral("じゅっぷん"));
}

TEST(KanaReader, UsersOwnWordsComeFirst) {
    QTemporaryDir dir;
    const QString path = dir.filePath("speech-words.txt");
    Fixtures::writeFile(path, "# place names of route 25\n"
                              "みなと台,みなとだい\n"
                              "星見ヶ原\tホシミガハラ\n"
                              "出口,いでぐち\n"
                              "no reading here\n"
                              ",empty word\n");
    const auto words = KanaReader::readUserWords(path);
    ASSERT_EQ(words.size(), 3u);
    auto r = KanaReader::create({}, nullptr, path);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->reading(QStringLiteral("次は、みなと台駅")),
              QStringLiteral("つぎわ、みなとだいえき"));
    EXPECT_EQ(r->reading(QStringLiteral("星見ヶ原")), QStringLiteral("ほしみがはら"));
    EXPECT_EQ(r->reading(QStringLiteral("出口")), QStringLiteral("いでぐち"))
        << "over the built-in word";
    EXPECT_TRUE(KanaReader::readUserWords(dir.filePath("none.txt")).empty());
}

TEST(KanaReader, MissingDictionaryFailsCleanly) {
    QString error;
    EXPECT_EQ(KanaReader::create(QStringLiteral("-d /nonexistent/dic"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST(KanaReader, UnknownWordsPassAsWritten) {
    const QString r = reader().reading(QStringLiteral("ICカード"));
    EXPECT_TRUE(r.startsWith(QStringLiteral("IC"))) << r.toStdString();
    EXPECT_TRUE(r.endsWith(QStringLiteral("かーど"))) << r.toStdString();
}

TEST(KanaReader, HugeTextGivesABoundedReading) {
    QString text;
    while (text.size() < 100000)
        text += QStringLiteral("次は、市役所前です。運賃は230円です。");
    const QString r = reader().reading(text);
    EXPECT_GT(r.size(), 100000);
    EXPECT_LT(r.size(), 400000);
}

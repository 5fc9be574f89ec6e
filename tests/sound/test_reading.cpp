// The kana the voice is given: numbers by our own rules, the rest by MeCab
// and the user dictionary.
#include "SoundFixtures.h"
#include "companion/ControlText.h"
#include "companion/Cp932.h"
#include "sound/KanaReader.h"
#include "sound/NameRules.h"
#include "sound/NumberReading.h"
#include "sound/SpeechSettings.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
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
        {"1区", "いっく"},
        {"6区", "ろっく"},
        {"3区", "さんく"},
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
        // Days: words of their own, 1日 as ついたち only after a month.
        {"4月1日", "しがつついたち"},
        {"1日", "いちにち"},
        {"2日", "ふつか"},
        {"10日", "とおか"},
        {"14日", "じゅうよっか"},
        {"12月20日", "じゅうにがつはつか"},
        {"24日", "にじゅうよっか"},
        {"17日", "じゅうしちにち"},
        {"29日", "にじゅうくにち"},
        {"31日", "さんじゅういちにち"},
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

TEST(KanaReader, ReadingsByClass) {
    const struct {
        const char* text;
        const char* kana;
    } cases[] = {
        // Acronyms by the Japanese names of their letters, card names as words.
        {"ICカードをタッチしてください", "あいしーかーどをたっちしてください"},
        {"JRバス", "じぇいあーるばす"},
        {"ATMコーナー", "えーてぃーえむこーなー"},
        {"Wi-Fiが使えます", "わいふぁいがつかえます"},
        {"Suica", "すいか"},
        {"A駅前", "えーえきまえ"},
        {"ＮＨＫ前", "えぬえいちけーまえ"},
        // A stem read with its okurigana, followed by the okurigana again.
        {"次、停まります。", "つぎ、とまります。"},
        {"停まってから", "とまってから"},
        {"バスが停まるまで", "ばすがとまるまで"},
        {"泊まります", "とまります"},
        {"何に乗りますか", "なににのりますか"},
        // の方: a person, unless a direction comes before or へ after.
        {"車椅子の方が", "くるまいすのかたが"},
        {"お年寄りの方に", "おとしよりのかたに"},
        {"前の方へお進みください", "まえのほーえおすすみください"},
        {"こちらの方が", "こちらのほーが"},
        {"駅の方へ", "えきのほーえ"},
        // The demo's own stop names and names with ヶ or ケ.
        {"みなと台駅南口", "みなとだいえきみなみぐち"},
        {"星見ヶ原経由", "ほしみがはらけいゆ"},
        {"霞ケ関", "かすみがせき"},
        {"自由ヶ丘", "じゆーがおか"},
        // A word MeCab cannot read: kanji by kanji.
        {"頸城区", "けいしろく"}, // 頸 from the kanji list
    };
    for (const auto& c : cases)
        EXPECT_EQ(reader().reading(QString::fromUtf8(c.text)), QString::fromUtf8(c.kana)) << c.text;
}

TEST(KanaReader, MunicipalitiesByTheGazetteer) {
    const struct {
        const char* text;
        const char* kana;
    } cases[] = {
        {"五泉市役所前", "ごせんしやくしょまえ"}, // MeCab: いいずみしやくしょまえ
        {"新潟県五泉市", "にーがたけんごせんし"},
        {"豊前市立図書館", "ぶぜんしりつとしょかん"}, // 市立 stays a word
        {"嘉麻市", "かまし"},
        {"美浜町役場", "みはまちょうやくば"}, // not まち
        {"十日町市", "とおかまちし"},
        {"東村山駅", "ひがしむらやまえき"}, // 東村 (ひがしそん) is no match here
        {"大森町", "おおもりちょう"},       // the town, not 森町 inside a word
    };
    for (const auto& c : cases)
        EXPECT_EQ(reader().reading(QString::fromUtf8(c.text)), QString::fromUtf8(c.kana)) << c.text;
}

TEST(KanaReader, ReadsTheGazetteersOwnNames) {
    const auto& places = KanaReader::gazetteer();
    ASSERT_GT(places.size(), 1800u) << "the gazetteer resource is missing";
    int exact = 0;
    for (const auto& [name, kana] : places)
        exact += reader().reading(name) == kana;
    EXPECT_EQ(exact, static_cast<int>(places.size()));
}

TEST(KanaReader, EnglishGoesToItsOwnSegment) {
    using Seg = KanaReader::Segment;
    const auto segs = reader().segments(QStringLiteral("次は、Wakaba Park, 若葉公園です。"));
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_FALSE(segs[0].english);
    EXPECT_EQ(segs[0].text, QStringLiteral("つぎわ、"));
    EXPECT_TRUE(segs[1].english);
    EXPECT_EQ(segs[1].text, QStringLiteral("Wakaba Park,"));
    EXPECT_EQ(segs[2].text, QStringLiteral(" わかばこーえんです。"));
    const auto sentence = reader().segments(QStringLiteral("Thank you for riding."));
    ASSERT_EQ(sentence.size(), 1u);
    EXPECT_TRUE(sentence[0].english);
    // Acronyms stay in the Japanese voice.
    const std::vector<Seg> ic = reader().segments(QStringLiteral("JRとIC"));
    ASSERT_EQ(ic.size(), 1u);
    EXPECT_FALSE(ic[0].english);
}

TEST(KanaReader, NoKanjiNorLatinReachesTheJapaneseVoice) {
    // The demo's announcements, and names the dictionary does not hold.
    QStringList texts = {QStringLiteral("頸城区の鰍沢口、𠮷野家前、佐々木々、Ｐａｒｋ＆Ｒｉｄｅ")};
    for (const char* name : {"1tp.csv", "25tp.csv"}) {
        QFile f(QStringLiteral(RID_DEMO_DIR "/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        texts << Cp932::decodeLenient(f.readAll()).split(QStringLiteral("\r\n"));
    }
    for (const QString& t : texts)
        for (const KanaReader::Segment& s : reader().segments(t)) {
            if (s.english)
                continue;
            for (QChar c : s.text)
                EXPECT_FALSE(c.isLetter() && !(c.unicode() >= 0x3041 && c.unicode() <= 0x30FF))
                    << t.toStdString() << " → " << s.text.toStdString();
        }
}

// A word the dictionary does not hold, of kanji it cannot read alone, is
// read kanji by kanji from the kanji list, none left out: the voice said 貯木場
// as きじょう.
TEST(KanaReader, KanjiTheDictionaryCannotReadAloneAreNotLeftOut) {
    const struct {
        const char* name;
        const char* kana;
    } cases[] = {
        {"萢", "やち"}, // made in Japan: its kun reading
        {"鞆", "とも"},
        {"岱", "たい"},
        {"貯木場前", "ちょきじょーまえ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reader().nameReading(QString::fromUtf8(c.name)).kana, QString::fromUtf8(c.kana))
            << c.name;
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
    // The same list kept on Windows: code page 932, CR LF.
    const QString windows = dir.filePath("WORDS.TXT");
    Fixtures::writeFile(windows, *Cp932::encode(QStringLiteral("みなと台,みなとだい\r\n"
                                                               "星見ヶ原\tホシミガハラ\r\n"
                                                               "出口,いでぐち\r\n")));
    EXPECT_EQ(KanaReader::readUserWords(windows), words);
}

// Speech goes on without the words, but a file that is there and cannot be
// used says why in one line; a missing one is no error.
TEST(KanaReader, AWordsFileThatCannotBeUsedSaysSoInOneLine) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder.txt");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString huge = dir.filePath("huge.txt");
    ASSERT_TRUE(QFile(huge).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(huge).resize(5 << 20));
    // A name that would drive the terminal is shown, not obeyed.
    const QString escape = dir.filePath(QStringLiteral("e\x1b[31mx.txt"));
    ASSERT_TRUE(QDir().mkdir(escape));
    const QString many = dir.filePath("many.txt");
    QByteArray lines;
    for (int i = 0; i <= KanaReader::kMaxUserWords; ++i)
        lines += "w" + QByteArray::number(i) + ",よみ\n";
    Fixtures::writeFile(many, lines);
    const struct {
        QString path;
        const char* said; // empty: nothing
        size_t words;
    } cases[] = {
        {dir.filePath("none.txt"), "", 0},
        {folder, "ファイルではなくフォルダーです", 0},
        {huge, "ファイルが大きすぎます", 0},
        {escape, "ファイルではなくフォルダーです", 0},
        {many, "最初の 10000 語だけを読みます", 10000},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(KanaReader::readUserWords(c.path).size(), c.words) << c.path.toStdString();
        const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
        if (*c.said == 0) {
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
            continue;
        }
        EXPECT_EQ(said.count(QLatin1Char('\n')), 1) << said.toStdString();
        EXPECT_TRUE(said.contains(ShowControls(c.path))) << said.toStdString();
        EXPECT_FALSE(said.contains(QChar(0x1b))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
    }
}

TEST(KanaReader, MissingDictionaryFailsCleanly) {
    QString error;
    EXPECT_EQ(KanaReader::create(QStringLiteral("-d /nonexistent/dic"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST(KanaReader, RefusesADictionaryOfAnotherLayout) {
    // jumandic has no pronunciation field where the readings are taken from.
    const QString juman = QStringLiteral("/var/lib/mecab/dic/juman-utf8");
    if (!QFile::exists(juman + QStringLiteral("/sys.dic")))
        GTEST_SKIP() << "mecab-jumandic-utf8 is not installed";
    QString error;
    EXPECT_EQ(KanaReader::create(QStringLiteral("-d ") + juman, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("IPA"))) << error.toStdString();
}

TEST(KanaReader, HugeTextGivesABoundedReading) {
    QString text;
    while (text.size() < 100000)
        text += QStringLiteral("次は、市役所前です。運賃は230円です。");
    const QString r = reader().reading(text);
    EXPECT_GT(r.size(), 100000);
    EXPECT_LT(r.size(), 400000);
}

// MeCab alone gives nothing back for a text of a million and a half
// characters: a long text is read in pieces, cut where its punctuation is, so
// that each phrase still reads as it does alone.
TEST(KanaReader, LongTextIsReadWholeInPieces) {
    const QString phrase = QStringLiteral("おおりのかたはおしらせください。");
    const QString alone = reader().reading(phrase);
    ASSERT_FALSE(alone.isEmpty());
    QString text, expected;
    while (text.size() < 1500000) {
        text += phrase;
        expected += alone;
    }
    EXPECT_EQ(reader().reading(text), expected);
}

TEST(KanaReader, RouteWordsComeBeforeTheUsersAndGoWithTheRoute) {
    QTemporaryDir dir;
    const QString user = dir.filePath("speech-words.txt");
    Fixtures::writeFile(user, "東雲町,しののめまち\n御幸橋,ごこうばし\n");
    const QString route = dir.filePath("7-words.txt");
    Fixtures::writeFile(route, "東雲町,しののめちょう\n");
    auto r = KanaReader::create({}, nullptr, user);
    ASSERT_NE(r, nullptr);
    r->setRouteWords(KanaReader::readUserWords(route));
    using S = KanaReader::Source;
    const struct {
        const char* name;
        const char* kana;
        S source;
    } cases[] = {
        {"東雲町", "しののめちょう", S::Route}, // over the user's
        {"御幸橋", "ごこうばし", S::Words},
        {"五泉市", "ごせんし", S::Gazetteer},
        {"市役所前", "しやくしょまえ", S::Dictionary},
        {"頸城区", "けいしろく", S::Guess}, // not in the dictionary: kanji by kanji
        {"新田入口", nullptr, S::Guess},    // しんでん or にった: which is it here?
        {"東雲町市役所前", "しののめちょうしやくしょまえ", S::Dictionary}, // the weakest part
    };
    for (const auto& c : cases) {
        const auto got = r->nameReading(QString::fromUtf8(c.name));
        if (c.kana) {
            EXPECT_EQ(got.kana, QString::fromUtf8(c.kana)) << c.name;
        }
        EXPECT_EQ(KanaReader::sourceName(got.source), KanaReader::sourceName(c.source)) << c.name;
    }
    // The next route without a words file of its own keeps nothing of this one.
    r->setRouteWords({});
    EXPECT_EQ(r->reading(QStringLiteral("東雲町")), QStringLiteral("しののめまち"));
}

// A town name read differently across the country is read as the route's
// prefecture reads it, the prefecture being the one its other stops' town
// names are found in.
TEST(KanaReader, TownNamesReadAsTheRoutesPrefectureReadsThem) {
    auto r = KanaReader::create();
    ASSERT_NE(r, nullptr);
    using S = KanaReader::Source;
    const QStringList akita = {"上北手荒巻", "一番堰前", "七曲岱入口", "上北手猿田"};
    const QStringList aichi = {"一社", "一柳通二丁目", "一州町", "一ツ木町北"};
    const QStringList aomori = {"浪岡", "油川", "浜館", "筒井", "八重田"};
    const QStringList kyoto = {"宮垣町", "莵道", "桂艮町", "皆山町", "西竪町"};
    const struct {
        QStringList route;
        int prefecture;
        const char* name;
        const char* kana; // null: not known for sure
        S source;
    } cases[] = {
        {akita, 5, "八橋", "やばせ", S::Gazetteer},
        {aichi, 23, "八橋", "やつはし", S::Gazetteer},
        {akita, 5, "茨島三丁目", "ばらじまさんちょうめ", S::Gazetteer},
        {aichi, 23, "茨島三丁目", nullptr, S::Guess}, // no town of Aichi
        // A head before the town is its upper or lower part.
        {akita, 5, "上八橋", "かみやばせ", S::Gazetteer},
        {akita, 5, "下八橋", "しもやばせ", S::Gazetteer},
        // Most of Akita's towns say まち, most of Aichi's ちょう (岸田町 is no town
        // of either, and read two ways elsewhere).
        {akita, 5, "岸田町", "きしだまち", S::Guess},
        {akita, 5, "稲田東町", "いなだひがしまち", S::Dictionary},
        {aichi, 23, "岸田町", "きしだちょう", S::Guess},
        // A city of the route's prefecture before a town of another: 能代 is a
        // town of Niigata, のうだい, and a city of Akita.
        {akita, 5, "能代公園前", "のしろこーえんまえ", S::Dictionary},
        {{}, 0, "能代公園前", "のうだいこーえんまえ", S::Dictionary},
        // A name's last 平 as most of the prefecture's town names end in it:
        // たい in Aomori; nowhere in particular, the dictionary's.
        {aomori, 2, "松ノ平", "まつのたい", S::Dictionary},
        {aomori, 2, "岡平入口", "おかたいいりぐち", S::Dictionary},
        {aomori, 2, "平", "たいら", S::Dictionary}, // the word alone is no name's end
        {{}, 0, "岡平入口", "おかひらいりぐち", S::Dictionary},
        // A town of another prefecture is a street of the route's own: 最上町
        // is a town of Yamagata and a street of Kyoto, 川島町 a town of
        // Saitama and a street of Aichi.
        {kyoto, 26, "最上町", "もがみちょう", S::Gazetteer},
        {aichi, 23, "川島町", "かわしまちょう", S::Gazetteer},
        {{}, 0, "最上町", "もがみまち", S::Gazetteer},
        {{}, 0, "川島町", "かわじままち", S::Gazetteer},
        // Stops of two prefectures alike, or none: the country's readings.
        {akita + aichi, 0, "八橋", nullptr, S::Guess},
        {{}, 0, "八橋", nullptr, S::Guess},
        {{"市役所前", "駅前"}, 0, "岸田町", "きしだちょう", S::Guess},
    };
    for (const auto& c : cases) {
        r->setRouteNames(c.route);
        EXPECT_EQ(r->routePrefecture(), c.prefecture) << c.route.join(u' ').toStdString();
        const auto got = r->nameReading(QString::fromUtf8(c.name));
        if (c.kana) {
            EXPECT_EQ(got.kana, QString::fromUtf8(c.kana)) << c.name << " " << c.prefecture;
        }
        EXPECT_EQ(KanaReader::sourceName(got.source), KanaReader::sourceName(c.source))
            << c.name << " " << c.prefecture;
    }
    // Running text of the same route: the town's reading, the street's 町 the
    // dictionary's.
    r->setRouteNames(akita);
    EXPECT_EQ(r->reading(QStringLiteral("次は、八橋です。")),
              QStringLiteral("つぎわ、やばせです。"));
}

// A town name read two ways in one prefecture is read as the route's own
// municipality reads it, the municipality being the one (or the few) of that
// prefecture its other stops' town names are found in; where they read it
// two ways too, or point at none, as the prefecture or the country does.
TEST(KanaReader, TownNamesReadAsTheRoutesMunicipalityReadsThem) {
    auto r = KanaReader::create();
    ASSERT_NE(r, nullptr);
    using S = KanaReader::Source;
    using Codes = QList<quint32>;
    // Towns of one municipality each: Okayama city, Tsuyama (Okayama),
    // Akita city, Ōdate and Yokote (Akita).
    const QStringList okayama = {"庭瀬", "乙多見", "古都宿入口", "宝伝", "網浜"};
    const QStringList tsuyama = {"椿高下", "日本原", "妙原", "油木北", "桑上"};
    const QStringList akita = {"上北手荒巻", "一番堰前", "七曲岱入口", "上北手猿田"};
    const QStringList odate = {"商人留", "雪沢", "茂内", "新綱", "有浦"};
    const QStringList yokote = {"条里", "猪岡", "睦成", "百万刈", "大雄向"};
    const struct {
        QStringList route;
        Codes municipalities;
        const char* name;
        const char* kana; // null: not known for sure
        S source;
    } cases[] = {
        // 市場 is いちば in Tsuyama and しじょう in Okayama city, 昭和町 しょうわまち
        // and しょうわちょう.
        {okayama, {33100}, "市場", "しじょう", S::Gazetteer},
        {tsuyama, {33203}, "市場", "いちば", S::Gazetteer},
        {okayama, {33100}, "昭和町", "しょうわちょう", S::Gazetteer},
        {tsuyama, {33203}, "昭和町", "しょうわまち", S::Gazetteer},
        {okayama, {33100}, "市場入口", "しじょういりぐち", S::Dictionary},
        // 八幡 はちまん in Ōdate, やわた in Yokote; 山内 さんない in Akita city.
        {odate, {5204}, "八幡", "はちまん", S::Gazetteer},
        {yokote, {5203}, "八幡", "やわた", S::Gazetteer},
        {akita, {5201}, "山内", "さんない", S::Gazetteer},
        // A route through two cities: 吉原 is よしわら in Okayama city and
        // よしはら elsewhere in Okayama, not in Tsuyama; 市場 is read both ways,
        // so as most of the country reads it.
        {okayama + tsuyama, {33100, 33203}, "吉原", "よしわら", S::Gazetteer},
        {okayama + tsuyama, {33100, 33203}, "市場", "いちば", S::Gazetteer},
        // A city with no town of the name: as two cities elsewhere in the
        // prefecture read it, no sure reading.
        {tsuyama, {33203}, "吉原", nullptr, S::Guess},
        // Stops pointing nowhere: as the country reads it.
        {{"市役所前", "駅前"}, {}, "市場", "いちば", S::Gazetteer},
        {{"市役所前", "駅前"}, {}, "昭和町", "しょうわちょう", S::Gazetteer},
        {{}, {}, "八幡", nullptr, S::Guess},
        // A street's 町 as the municipality's own towns mostly say it, before
        // the prefecture's: Tsuyama says まち where Okayama says ちょう, Ōdate
        // ちょう where Akita says まち (岸田町 is a town of neither).
        {tsuyama, {33203}, "岸田町", "きしだまち", S::Guess},
        {okayama, {33100}, "岸田町", "きしだちょう", S::Guess},
        {odate, {5204}, "岸田町", "きしだちょう", S::Guess},
        {akita, {5201}, "岸田町", "きしだまち", S::Guess},
        // So too a town name in 町 said both ways in the country that the
        // route's municipalities have not: Akita city says まち for Yokote's
        // 寿町 (ことぶきちょう), Yokote its own way; a name said one way only
        // keeps it (Ōdate's 赤館町), and a まち said elsewhere stays まち where
        // most towns say ちょう (河原町 of Tsuyama on a route in Okayama city).
        {akita, {5201}, "寿町", "ことぶきまち", S::Gazetteer},
        {akita, {5201}, "寿町入口", "ことぶきまちいりぐち", S::Dictionary},
        {yokote, {5203}, "寿町", "ことぶきちょう", S::Gazetteer},
        {akita, {5201}, "赤館町", "あかだてちょう", S::Gazetteer},
        {okayama, {33100}, "河原町", "かわらまち", S::Gazetteer},
    };
    for (const auto& c : cases) {
        r->setRouteNames(c.route);
        const std::string route = c.route.join(u' ').toStdString();
        EXPECT_EQ(r->routeMunicipalities(), c.municipalities) << route;
        const auto got = r->nameReading(QString::fromUtf8(c.name));
        if (c.kana) {
            EXPECT_EQ(got.kana, QString::fromUtf8(c.kana)) << c.name << " " << route;
        }
        EXPECT_EQ(KanaReader::sourceName(got.source), KanaReader::sourceName(c.source))
            << c.name << " " << route;
    }
    // Forgetting the route forgets its municipalities.
    r->setRouteNames(okayama);
    r->setRouteNames({});
    EXPECT_TRUE(r->routeMunicipalities().isEmpty());
}

// A stop whose bracket names a municipality of the route's prefecture (栄町
// （三沢）, as operators tell apart stops of one name) is read as that
// municipality reads it, in the review and in the route's announcements.
TEST(KanaReader, AStopsBracketNamesItsMunicipality) {
    auto r = KanaReader::create();
    ASSERT_NE(r, nullptr);
    // Towns of Aomori city: its 新町 is しんまち, Misawa's しんちょう,
    // Hirosaki's あらまち.
    const QStringList aomori = {"浪岡", "油川", "浜館", "筒井", "八重田"};
    const struct {
        const char* name;
        const char* kana;
    } cases[] = {
        {"新町", "しんまち"},
        {"新町（三沢）", "しんちょう"},
        {"新町(三沢市)", "しんちょう"},
        {"新町（弘前）", "あらまち"},
        {"栄町[三沢]", "さかえちょう"},
        {"栄町（青森）", "さかえまち"},
        // No municipality, or none of Aomori: as the route reads it.
        {"新町（駅前）", "しんまち"},
        {"新町（秋田）", "しんまち"},
    };
    r->setRouteStops(aomori);
    ASSERT_EQ(r->routePrefecture(), 2);
    for (const auto& c : cases)
        EXPECT_EQ(r->nameReading(QString::fromUtf8(c.name)).kana, QString::fromUtf8(c.kana))
            << c.name;
    // An announcement of the stop, with its bracket or without it where the
    // route has no other stop of the name.
    r->setRouteStops(aomori + QStringList{"新町（三沢）"});
    EXPECT_EQ(r->reading(QStringLiteral("次は、新町です。")),
              QStringLiteral("つぎわ、しんちょうです。"));
    EXPECT_EQ(r->reading(QStringLiteral("次は、新町（弘前）です。")),
              QStringLiteral("つぎわ、あらまちです。"));
    // Two stops of the name in two municipalities: the bare name is neither.
    r->setRouteStops(aomori + QStringList{"新町（三沢）", "新町（弘前）"});
    EXPECT_EQ(r->reading(QStringLiteral("次は、新町です。")),
              QStringLiteral("つぎわ、しんまちです。"));
    // The route gone, a bracket alone tells nothing.
    r->setRouteStops({});
    EXPECT_EQ(r->nameReading(QStringLiteral("新町（三沢）")).kana,
              r->nameReading(QStringLiteral("新町")).kana);
}

// An announcement says a stop of its route as the route's review reads the
// stop alone, and a word that only looks like one as the word.
TEST(KanaReader, AnnouncementsReadTheRoutesStopsAsTheReviewDoes) {
    auto r = KanaReader::create();
    ASSERT_NE(r, nullptr);
    const QStringList stops = {"入場", "中間", "岸田町", "市役所入口[渋川市]", "八橋"};
    r->setRouteStops(stops);
    for (const QString& stop : stops) {
        const QString alone = r->nameReading(stop).kana;
        EXPECT_EQ(r->reading(QStringLiteral("次は、%1です。").arg(stop.section(u'[', 0, 0))),
                  QStringLiteral("つぎわ、%1です。").arg(alone))
            << stop.toStdString();
    }
    const struct {
        const char* text;
        const char* kana;
    } cases[] = {
        {"次は、入場です。", "つぎわ、いりばです。"},
        {"入場券をお持ちください", "にゅーじょーけんをおもちください"}, // no stop inside a word
        {"次は、岸田町です。", "つぎわ、きしだちょうです。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r->reading(QString::fromUtf8(c.text)), QString::fromUtf8(c.kana)) << c.text;
    // The next route's announcements keep nothing of these stops.
    r->setRouteStops({});
    EXPECT_EQ(r->reading(QStringLiteral("次は、入場です。")),
              QStringLiteral("つぎわ、にゅーじょーです。"));
}

TEST(KanaReader, RouteWordsFileSitsBesideTheAnnouncementFile) {
    const struct {
        const char* tape;
        const char* words;
    } cases[] = {
        {"/data/routes/7tp.csv", "/data/routes/7-words.txt"},
        {"/data/routes/12Tp.csv", "/data/routes/12-words.txt"},
        {"25tp.csv", "./25-words.txt"},
        {"/data/routes/tp.csv", ""},
        {"/data/routes/7.csv", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpeechSettings::routeWordsPath(QString::fromUtf8(c.tape)),
                  QString::fromUtf8(c.words))
            << c.tape;
}

// Stop names as their operators read them: each rule on a table of names of
// its class.
TEST(KanaReader, StopNamesReadAsStopNames) {
    const struct {
        const char* name;
        const char* kana;
    } cases[] = {
        // 橋 after a name is ばし, after の はし; a common word keeps its own.
        {"若宮橋", "わかみやばし"},
        {"岸田橋南", "きしだばしみなみ"},
        {"桜ノ橋", "さくらのはし"},
        {"東陸橋", "ひがしりっきょー"},
        // A street's 町 is ちょう; a market day's まち.
        {"白石町", "しろいしちょう"},
        {"神田町駅前", "かんだちょうえきまえ"},
        {"八日町", "ようかまち"},
        // 上 下 中 after a place are its parts, after a slope うえ and した.
        {"宮前下", "みやまえしも"},
        {"北浜団地中", "きたはまだんちなか"},
        {"若葉二丁目上", "わかばにちょうめかみ"},
        {"柳坂下", "やなぎざかした"},
        {"高屋上", "たかやかみ"}, // not the roof (屋上) of 高
        // Schools by their short names.
        {"松原高前", "まつばらこうまえ"},
        {"松原小前", "まつばらしょうまえ"},
        // Compounds take the voiced sound.
        {"石塚", "いしづか"}, // the kana the name is spelt with, which sound as ず
        {"貝塚公園", "かいづかこーえん"},
        {"本郷通", "ほんごうどおり"},
        {"もみじ通り", "もみじどおり"},
        {"北川原", "きたがわら"},
        {"境内川原", "けいだいがわら"},
        {"河内川原", "かわちがわら"}, // 河内 as the municipality 河内町 says it
        // A street's 丁, and the upper, middle and lower streets of a place.
        {"北村上丁", "きたむらかみちょう"},
        {"杉山下丁", "すぎやましもちょう"},
        {"大沢中丁", "おおさわなかちょう"},
        // The wards of a settlement by number.
        {"飯田一区", "いいだいっく"},
        {"本郷六区", "ほんごうろっく"},
        // A chain's branch, the east of a place, the big bridge.
        {"コープ北町店前", "こーぷきたまちてんまえ"},
        {"稲田東町", "いなだひがしちょう"},
        {"山田大橋", "やまだおおはし"},
        // A municipality by its name alone, and the upper part of a place.
        {"美作第一小学校前", "みまさかだいいちしょーがっこーまえ"},
        {"平取病院前", "びらとりびょーいんまえ"},
        {"上稀府", "かみまれっぷ"},
        {"泉駅前広場", "いずみえきまえひろば"},
        // Words a head must not take apart.
        {"西中学校前", "にしちゅうがっこうまえ"},
        {"東大通り", "ひがしおおどおり"},
        {"若宮八幡宮", "わかみやはちまんぐう"},
        // A temple of a two-character name is じ; one of one character, でら.
        {"妙法寺前", "みょうほうじまえ"},
        {"山寺", "やまでら"},
        {"松原口", "まつばらぐち"},
        {"緑ヶ丘集会所", "みどりがおかしゅうかいじょ"},
        {"北出張所前", "きたしゅっちょうじょまえ"},
        {"林業研修所", "りんぎょーけんしゅうじょ"},
        {"港湾事務所前", "こーわんじむしょまえ"}, // an office stays しょ
        // Compounds the dictionary knows only kanji by kanji, as given names
        // or words of their own, are read by sound before an institution or
        // where they end in a given name; one plain word keeps its reading.
        {"光華苑前", "こうかえんまえ"},
        {"誠光社前", "せいこうしゃまえ"},
        {"勇光院", "ゆうこういん"},
        {"仏光寺", "ぶっこうじ"},
        {"甲洋中学校前", "こうようちゅうがっこうまえ"},
        {"桜園", "さくらえん"},
        {"光園", "ひかりえん"},
        {"牛坂", "うしざか"},
        // A field inside a place's name.
        {"畑沖下", "はたおきしも"},
        {"桜ヶ畑", "さくらがはた"},
        {"畑", "はたけ"},
        // A name's height after its の.
        {"桜の台団地", "さくらのだいだんち"},
        {"緑ノ台", "みどりのだい"},
        // Numerals inside a name are the name's.
        {"六本木", "ろっぽんぎ"},
        {"三本木", "さんぼんぎ"},
        // Bracketed tails are for the eye only.
        {"市役所入口[渋川市]", "しやくしょいりぐち"},
        {"若葉台(1)", "わかばだい"},
        {"駅前（２番のりば）", "えきまえ"},
        // A direction before a name the dictionary would parse across is read
        // apart from it; a whole the dictionary knows as a name stays whole.
        {"西千歳団地", "にしちとせだんち"},
        {"南天間", "みなみてんま"},
        {"北上", "きたかみ"},
        {"東雲", "しののめ"},
        // Schools by the side of town or their number.
        {"北高入口", "きたこういりぐち"},
        {"北中前", "きたちゅうまえ"},
        {"東中入口", "ひがしちゅういりぐち"},
        {"三中前", "さんちゅうまえ"},
        // 頭 ending a place is its head, 舘 a fort's name, 東町 a town's east.
        {"川頭", "かわがしら"},
        {"北坂頭", "きたさかがしら"},
        {"上田舘", "うえだだて"},
        {"東町一丁目", "ひがしまちいっちょうめ"},
        // The ends of a bridge, the inside of a place.
        {"松原橋北詰", "まつばらばしきたづめ"},
        {"大橋東詰", "おおはしひがしづめ"},
        {"中ノ橋西詰", "なかのはしにしづめ"},
        {"宮ノ内", "みやのうち"},
        {"堀之内", "ほりのうち"},
        // Before a gate; a university by its short name.
        {"市民病院東門前", "しみんびょーいんひがしもんまえ"},
        {"工場北門前", "こーじょーきたもんまえ"},
        {"大学正門前", "だいがくせいもんまえ"},
        {"国際産大前", "こくさいさんだいまえ"},
        // The way to a temple or a shrine; a road stays a road.
        {"清水寺道", "きよみずでらみち"},
        {"八坂神社道", "やさかじんじゃみち"},
        {"天満宮道", "てんまんぐーみち"},
        {"県道入口", "けんどーいりぐち"},
        {"村道", "むらどー"},
        // A street whose name ends in a word of the dictionary's (下町).
        {"宮ノ下町", "みやのしたちょう"},
        {"木辻南町", "きつじみなみちょう"},
        // Heads from the towns of the postal list.
        {"麻布十番", "あざぶじゅうばん"},
        {"湯迫", "ゆば"},
        {"大通", "おおどおり"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reader().nameReading(QString::fromUtf8(c.name)).kana, QString::fromUtf8(c.kana))
            << c.name;
}

TEST(KanaReader, CommonWordsInAnnouncementsAreNotTowns) {
    // 入場 and 中間 are also towns (いりば, なかま): a stop name on its own
    // takes the town's reading, running text the word's. So does the
    // street's 町, which running text leaves to the dictionary.
    const struct {
        const char* text;
        const char* asText;
        const char* asName;
    } cases[] = {
        {"入場", "にゅーじょー", "いりば"},
        {"中間", "ちゅーかん", "なかま"},
        {"岸田町", "きしだまち", "きしだちょう"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reader().reading(QString::fromUtf8(c.text)), QString::fromUtf8(c.asText))
            << c.text;
        EXPECT_EQ(reader().nameReading(QString::fromUtf8(c.text)).kana, QString::fromUtf8(c.asName))
            << c.text;
    }
}

// Every row of the name rules reads each of its examples as the row says, and
// is the rule that mends it: a row whose examples another row reads, or none,
// shows up here.
TEST(NameRules, EveryRowReadsItsExamples) {
    auto r = KanaReader::create();
    ASSERT_NE(r, nullptr);
    QSet<QString> names;
    for (const NameRule& rule : nameRules()) {
        const QString name = QString::fromUtf8(rule.name);
        EXPECT_FALSE(names.contains(name)) << rule.name << ": two rows of one name";
        names.insert(name);
        EXPECT_FALSE(rule.examples.empty()) << rule.name;
        for (const NameRule::Example& e : rule.examples) {
            const QStringList route =
                e.route ? QString::fromUtf8(e.route).split(u' ') : QStringList();
            r->setRouteStops(route);
            const auto got = r->nameReading(QString::fromUtf8(e.name));
            EXPECT_EQ(got.kana, QString::fromUtf8(e.reading)) << rule.name << ": " << e.name;
            EXPECT_TRUE(got.rules.contains(name))
                << rule.name << ": " << e.name << " mended by "
                << got.rules.join(QStringLiteral(", ")).toStdString();
        }
    }
}

// The patterns of the rows: a word, alternatives, a start and an end.
TEST(NameRules, RowsMatchTheWordsTheirPatternsName) {
    const auto row = [](const char* name) -> const NameRule& {
        for (const NameRule& rule : nameRules())
            if (QByteArray(rule.name) == name)
                return rule;
        ADD_FAILURE() << "no row " << name;
        return nameRules().front();
    };
    const struct {
        const char* rule;
        const char* word;
        bool matches;
    } cases[] = {
        {"bridge", "橋", true},
        {"bridge", "橋本", false},
        {"street of a name", "通り", true},
        {"street of a name", "通", true},
        {"branch", "店前", true},
        {"branch", "本店", false},
        {"before a gate", "北門前", true},
        {"before a gate", "門前町", false},
        {"regional ending", "前平", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(row(c.rule).matchesWord(QString::fromUtf8(c.word)), c.matches)
            << c.rule << " " << c.word;
}

// Names inside running text read as the review reads them alone: a numbered
// street is a name's street, and MeCab's parse across a common word inside a
// name (大 + 学会 + 館, 守神 + 社, 地蔵 + 尊 みこと) or of 東町 as a firm's name
// is not taken.
TEST(KanaReader, CommonWordsInsideANameInRunningTextAsAlone) {
    const struct {
        const char* text;
        const char* kana; // the reading's end where its head is no concern here
    } cases[] = {
        {"3号通", "さんごうどおり"},
        {"舟岡2号通", "にごうどおり"},
        {"大学会館前", "だいがくかいかんまえ"},
        {"幡守神社入口", "じんじゃいりぐち"},
        {"すずかけ地蔵尊", "すずかけじぞうそん"},
        {"東町5丁目", "ひがしまちごちょうめ"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString kana = QString::fromUtf8(c.kana);
        EXPECT_TRUE(reader().reading(text).endsWith(kana))
            << c.text << " → " << reader().reading(text).toStdString();
        EXPECT_TRUE(reader().nameReading(text).kana.endsWith(kana))
            << c.text << " → " << reader().nameReading(text).kana.toStdString();
        EXPECT_EQ(reader().reading(QStringLiteral("次は、%1です。").arg(text)),
                  QStringLiteral("つぎわ、%1です。").arg(reader().reading(text)))
            << c.text;
    }
}

// A reading a person should check is marked: a word the dictionary does not
// hold, a name MeCab reads one of several ways; a common name is not, and
// neither is one the route's own words give.
TEST(KanaReader, DoubtfulReadingsAreMarkedForChecking) {
    QTemporaryDir dir;
    const QString route = dir.filePath("7-words.txt");
    Fixtures::writeFile(route, "握坂,にぎりざか\n");
    auto r = KanaReader::create();
    ASSERT_NE(r, nullptr);
    const struct {
        const char* name;
        bool check;
    } cases[] = {
        {"市役所前", false}, {"市民病院前", false}, {"中央公園", false},
        {"頸城区", true},    {"二井口", true},      {"握坂", true},
    };
    for (const auto& c : cases) {
        const auto got = r->nameReading(QString::fromUtf8(c.name));
        EXPECT_EQ(got.check, c.check) << c.name << " " << got.kana.toStdString() << " "
                                      << got.doubts.join(u' ').toStdString();
    }
    r->setRouteWords(KanaReader::readUserWords(route));
    const auto own = r->nameReading(QStringLiteral("握坂"));
    EXPECT_EQ(own.kana, QStringLiteral("にぎりざか"));
    EXPECT_FALSE(own.check);
}

// A reading shown to people is written as they and operators write kana, long
// vowels as う, い and お, so that it compares with an operator's at a glance;
// the voice is given the same reading as it says it.
TEST(KanaReader, ReadingsAreShownAsPeopleWriteThem) {
    const struct {
        const char* name;
        const char* written;
        const char* spoken;
    } cases[] = {
        {"中央公園", "ちゅうおうこうえん", nullptr},
        {"市民病院前", "しみんびょういんまえ", "しみんびょーいんまえ"},
        {"大型店前", "おおがたてんまえ", "おーがたてんまえ"}, // the dictionary's written おお
        {"工場北門前", "こうじょうきたもんまえ", nullptr},    // a rule's word, its ー written
        {"若宮橋", "わかみやばし", "わかみやばし"},
    };
    for (const auto& c : cases) {
        const auto got = reader().nameReading(QString::fromUtf8(c.name));
        EXPECT_EQ(got.written, QString::fromUtf8(c.written)) << c.name;
        if (c.spoken) {
            EXPECT_EQ(got.kana, QString::fromUtf8(c.spoken)) << c.name;
        }
    }
}

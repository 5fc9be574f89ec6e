// The readings operators publish for their stop names: the list's look-up,
// the list built in, and the reader saying a route's stops by it.
#include "SoundFixtures.h"
#include "sound/KanaReader.h"
#include "sound/StopReadings.h"

#include <QFile>
#include <QResource>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Out of order, with a note, a line short of a field and a name of two
// prefectures: what a hand-edited list can hold.
const QByteArray kList = "# 表記\t都道府県\tよみ\t票\n"
                         "八橋\t23\tやつはし\t2/2\n"
                         "八橋\t05\tやばせ\t3/4\n"
                         "八橋駅前\t05\tやばせえきまえ\t1/1\n"
                         "八\t05\tはち\t1/1\n"
                         "壊れた行\t05\tこわれた\n"
                         "𠮷野\t13\tよしの\t1/1\n";

} // namespace

TEST(StopReadings, FindsANameInItsPrefectureOnly) {
    const StopReadings list(kList);
    EXPECT_EQ(list.size(), 5U);
    const struct {
        const char* name;
        int prefecture;
        const char* kana; // null: not found
        int votes;
        int feeds;
    } cases[] = {
        {"八橋", 5, "やばせ", 3, 4},    {"八橋", 23, "やつはし", 2, 2},
        {"八橋", 1, nullptr, 0, 0},   // no operator there publishes it
        {"八橋駅", 5, nullptr, 0, 0}, // only a longer name begins so
        {"壊れた行", 5, nullptr, 0, 0}, {"𠮷野", 13, "よしの", 1, 1},
    };
    for (const auto& c : cases) {
        const auto got = list.find(QString::fromUtf8(c.name), c.prefecture);
        if (!c.kana) {
            EXPECT_FALSE(got) << c.name << " " << c.prefecture;
            continue;
        }
        ASSERT_TRUE(got) << c.name << " " << c.prefecture;
        EXPECT_EQ(got->kana, QString::fromUtf8(c.kana)) << c.name;
        EXPECT_EQ(got->votes, c.votes) << c.name;
        EXPECT_EQ(got->feeds, c.feeds) << c.name;
    }
}

TEST(StopReadings, LongestNameAtAPlace) {
    const StopReadings list(kList);
    const struct {
        const char* text;
        qsizetype at;
        int prefecture;
        qsizetype length; // 0: none
        const char* kana;
    } cases[] = {
        {"八橋駅前広場", 0, 5, 4, "やばせえきまえ"},
        {"八橋駅西", 0, 5, 2, "やばせ"},
        {"八橋駅西", 0, 23, 2, "やつはし"},
        {"東八橋", 1, 5, 2, "やばせ"},
        {"八王子", 0, 5, 1, "はち"},
        {"八王子", 0, 13, 0, nullptr},
        {"𠮷野家前", 0, 13, 3, "よしの"}, // a character of two UTF-16 units
    };
    for (const auto& c : cases) {
        const auto got = list.longestAt(QString::fromUtf8(c.text), c.at, c.prefecture);
        if (c.length == 0) {
            EXPECT_FALSE(got) << c.text;
            continue;
        }
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(got->first, c.length) << c.text;
        EXPECT_EQ(got->second.kana, QString::fromUtf8(c.kana)) << c.text;
    }
}

// Built in as the build script sorts it, and not compressed: the look-up
// reads the program's own pages. Every line is found where it says.
TEST(StopReadings, TheBuiltInListIsWholeAndLooksUpEveryLine) {
    const StopReadings& list = StopReadings::builtIn();
    ASSERT_GT(list.size(), 1000U);
    EXPECT_EQ(QResource(QStringLiteral(":/sound/stops.tsv")).compressionAlgorithm(),
              QResource::NoCompression);
    QFile f(QStringLiteral(":/sound/stops.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    size_t lines = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        ++lines;
        const QList<QByteArray> field = line.split('\t');
        ASSERT_EQ(field.size(), 4) << line.toStdString();
        const auto got = list.find(QString::fromUtf8(field[0]), field[1].toInt());
        ASSERT_TRUE(got) << line.toStdString();
        EXPECT_EQ(got->kana, QString::fromUtf8(field[2])) << line.toStdString();
    }
    EXPECT_EQ(lines, list.size());
}

// A route in Okayama says its stops as Okayama's operators publish them,
// in the review and in its announcements; the route's own words come first,
// and a route that points at no prefecture reads them as before.
TEST(KanaReader, StopNamesAsTheirOperatorsPublishThem) {
    QTemporaryDir dir;
    auto r = KanaReader::create();
    ASSERT_NE(r, nullptr);
    const QStringList okayama = {"岡山駅", "三蟠南",   "万成", "表町",
                                 "奉還町", "野田屋町", "京橋", "天満屋"};
    r->setRouteStops(okayama);
    ASSERT_EQ(r->routePrefecture(), 33);
    using S = KanaReader::Source;
    const struct {
        const char* name;
        const char* kana;
    } cases[] = {
        {"三蟠南", "さんばんみなみ"}, // the dictionary: さんわだかま
        {"万成", "まんなり"},         // the dictionary: ばんしげる
        {"万成（岡山駅方面）", "まんなり"},
    };
    for (const auto& c : cases) {
        const auto got = r->nameReading(QString::fromUtf8(c.name));
        EXPECT_EQ(got.kana, QString::fromUtf8(c.kana)) << c.name;
        EXPECT_EQ(got.source, S::Gazetteer) << c.name;
    }
    EXPECT_EQ(r->reading(QStringLiteral("次は、三蟠南です。")),
              QStringLiteral("つぎわ、さんばんみなみです。"));

    const QString words = dir.filePath("route-words.txt");
    Fixtures::writeFile(words, "三蟠,みつわだ\n");
    r->setRouteWords(KanaReader::readUserWords(words));
    const auto own = r->nameReading(QStringLiteral("三蟠南"));
    EXPECT_EQ(own.kana, QStringLiteral("みつわだみなみ"));
    EXPECT_EQ(own.source, S::Dictionary); // its weakest part, 南

    r->setRouteWords({});
    r->setRouteStops({});
    EXPECT_NE(r->nameReading(QStringLiteral("三蟠南")).kana, QStringLiteral("さんばんみなみ"));
}

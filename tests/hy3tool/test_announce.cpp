// Announcements made from a route's stops: the built-in template, a template
// file over it, the English entries, and what the file can and cannot hold;
// every file made is read back by the program's own announcement reader.
#include "AnnounceTemplate.h"
#include "Announcements.h"
#include "sound/TapeData.h"

#include <gtest/gtest.h>

namespace {

using namespace announce;

Route route(QStringList stops) {
    Route r;
    r.stops = std::move(stops);
    r.number = QStringLiteral("7");
    return r;
}

// The route's words file with English names for the stops given.
std::map<QString, WordsFile::Line> english(const std::vector<std::pair<QString, QString>>& names) {
    std::map<QString, WordsFile::Line> words;
    for (const auto& [name, en] : names)
        words[WordsFile::key(name)] = {name, {}, en, {}};
    return words;
}

// Entries as "text|step|sound", for tables that read as the file does.
std::vector<std::string> lines(const Announcements& a) {
    std::vector<std::string> out;
    for (const TapeEntry& e : a.entries)
        out.push_back(e.Text.toStdString() + "|" + std::to_string(e.StepFlag) + "|" +
                      std::to_string(e.SoundFlag));
    return out;
}

// The file made from `a`, read back as the program reads it.
std::vector<TapeEntry> readBack(const Announcements& a, const Route& r) {
    const TapeData d = parseTapeData(encodeAnnouncements(a, r).bytes);
    EXPECT_TRUE(d.ok()) << describeTapeError(d).toStdString();
    return d.entries;
}

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(Announce, TheBuiltInTemplateAnnouncesEveryStop) {
    Route r = route({"港町駅前", "市役所前", "山寺温泉"});
    r.via = QStringLiteral("市役所前");
    const Announcements a = makeAnnouncements(r, builtInTemplate());
    const std::vector<std::string> expected = {
        "ご乗車ありがとうございます。このバスは市役所前経由、山寺温泉行きです。|0|1",
        "次は、市役所前です。|1|2",
        "次は、終点、山寺温泉です。|1|2",
        "ご乗車ありがとうございました。|0|3",
    };
    EXPECT_EQ(lines(a), expected);
    EXPECT_EQ(a.stops, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(a.english, 0);
    EXPECT_EQ(readBack(a, r), a.entries);

    // One stop: nothing to step to, an opening and a closing.
    const Announcements one = makeAnnouncements(route({"駅前"}), builtInTemplate());
    EXPECT_EQ(lines(one),
              (std::vector<std::string>{"ご乗車ありがとうございます。このバスは駅前行きです。|0|1",
                                        "ご乗車ありがとうございました。|0|3"}));
    // A destination given instead of the last stop.
    r.destination = QStringLiteral("港町");
    r.via.clear();
    EXPECT_EQ(lines(makeAnnouncements(r, builtInTemplate())).front(),
              "ご乗車ありがとうございます。このバスは港町行きです。|0|1");
}

TEST(Announce, EnglishEntriesFollowWhereTheStopHasAnEnglishName) {
    Route r = route({"港町駅前", "市役所前", "中央通り", "山寺温泉"});
    // 中央通り has none; Ō loses its accent for the English voice.
    r.words = english({{"港町駅前", "Minatomachi Station"},
                       {"市役所前", "City Hall"},
                       {"山寺温泉", "Yamadera Ōnsen"}});
    const Announcements a = makeAnnouncements(r, builtInTemplate());
    const std::vector<std::string> expected = {
        "ご乗車ありがとうございます。このバスは山寺温泉行きです。|0|1",
        "This bus is bound for Yamadera Onsen.|0|0",
        "次は、市役所前です。|1|2",
        "The next stop is City Hall.|0|0",
        "次は、中央通りです。|1|2",
        "次は、終点、山寺温泉です。|1|2",
        "The next stop is Yamadera Onsen, the last stop.|0|0",
        "ご乗車ありがとうございました。|0|3",
        "Thank you for riding.|0|0",
    };
    EXPECT_EQ(lines(a), expected);
    EXPECT_EQ(a.english, 4);
    EXPECT_EQ(readBack(a, r), a.entries);

    r.english = false;
    EXPECT_EQ(makeAnnouncements(r, builtInTemplate()).english, 0);
}

TEST(Announce, ATemplateFileSetsTheKindsItNames) {
    // next changed, closing left out, the optional kinds on, a stop's own line
    // from the template and one from the words file's fourth column.
    const Template t = parseTemplate("# route 7\r\n"
                                     "next,1,1,次は {stop}、その次は {next} です。\r\n"
                                     "closing,0,0,\n"
                                     "alight,0,0,お降りの方はお知らせください。\n"
                                     "soon,0,0,まもなく、{stop}です。\n"
                                     "soon.en,0,0,\n"
                                     "at,\"B,北口\",{stop}へは{{ここ}}で。\n"
                                     "extra.en,0,0,{extra.en}\n"
                                     "at.en,\"B,北口\",For B North.\n");
    Route r = route({"A", "B,北口", "C", "D"});
    r.words[WordsFile::key("C")] = {"C", "しー", "", "C乗り換え"};
    const std::vector<std::string> expected = {
        "ご乗車ありがとうございます。このバスはD行きです。|0|1",
        "次は B,北口、その次は C です。|1|1",
        "B,北口へは{ここ}で。|0|0",
        "お降りの方はお知らせください。|0|0",
        "まもなく、B,北口です。|0|0",
        "次は C、その次は D です。|1|1",
        "C乗り換え|0|0",
        "お降りの方はお知らせください。|0|0",
        "まもなく、Cです。|0|0",
        "次は、終点、Dです。|1|2",
        "まもなく、Dです。|0|0",
    };
    const Announcements a = makeAnnouncements(r, t);
    EXPECT_EQ(lines(a), expected);
    EXPECT_EQ(readBack(a, r), a.entries);
    // With an English name, the stop's English line comes after its own; an
    // English entry whose own is left out (the closing) is left out too.
    r.words[WordsFile::key("B,北口")] = {"B,北口", "", "B North", ""};
    const std::vector<std::string> withEnglish = lines(makeAnnouncements(r, t));
    ASSERT_EQ(withEnglish.size(), expected.size() + 2);
    EXPECT_EQ(withEnglish[2], "The next stop is B North.|0|0");
    EXPECT_EQ(withEnglish[4], "For B North.|0|0");
}

TEST(Announce, BadTemplatesAreRefusedWithTheirLine) {
    const struct {
        const char* what;
        QByteArray text;
        const char* error;
    } cases[] = {
        {"empty", "", "line 1: the template holds no entry"},
        {"only notes", "# a\n\n# b\n", "line 4: the template holds no entry"},
        {"unknown kind", "\nnxt,1,2,次は", "line 2: \"nxt\" is no kind of entry"},
        {"too few fields", "next,1,次は、{stop}です。", "line 1: write next,STEP,SOUND,TEXT"},
        {"flag not a number", "next,x,2,a", "line 1: the step flag \"x\""},
        {"flag beyond 16 bits", "next,1,32768,a", "the sound flag \"32768\""},
        {"unknown placeholder", "next,1,2,次は、{stp}です。",
         "line 1: there is no placeholder {stp}; there are {stop}, {stop.en}"},
        {"brace never closed", "next,1,2,次は、{stop",
         "line 1: the { at character 4 is never closed"},
        {"stray brace", "next,1,2,a}b", "line 1: the } at character 2 closes no placeholder"},
        {"kind twice", "next,1,2,a\nnext,1,2,b", "line 2: next is given twice (line 1 too)"},
        {"stop line without text", "at,駅前", "line 1: write at,STOP NAME,TEXT"},
        {"not UTF-8", "next,1,2,a\n\x8e\x9f\x82\xcd,1,2,b", "line 2: the template is not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = errorOf([&] { parseTemplate(c.text); });
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Announce, NamesTheFileCannotHoldAsTheyAre) {
    // A comma is quoted; a double quote inside a quoted text is ”, and said.
    Route r = route({"A,B", "\"C\",D", "E"});
    const Announcements a = makeAnnouncements(r, builtInTemplate());
    EXPECT_EQ(a.entries[1].Text, QStringLiteral("次は、”C”,Dです。"));
    ASSERT_EQ(a.notes.size(), 1);
    EXPECT_TRUE(a.notes[0].startsWith(QStringLiteral("stop 2 \"C\",D: ")))
        << a.notes[0].toStdString();
    EXPECT_EQ(readBack(a, r), a.entries);
    EXPECT_TRUE(encodeAnnouncements(a, r).encodingNote.isEmpty());

    // No code page 932 form: UTF-8 with a byte order mark, and the stop said.
    Route u = route({"駅前", "森鷗外記念館", "終点"});
    const Announcements b = makeAnnouncements(u, builtInTemplate());
    const TapeFile f = encodeAnnouncements(b, u);
    EXPECT_TRUE(f.bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(f.encodingNote.startsWith(QStringLiteral("stop 2 森鷗外記念館: the character 鷗")))
        << f.encodingNote.toStdString();
    EXPECT_EQ(readBack(b, u), b.entries);

    // An entry the reader would refuse names its stop.
    const QString longName(kMaxTapeTextChars, u'長');
    Route withLongName = route({"駅前", longName});
    withLongName.destination = QStringLiteral("終点");
    const std::string tooLong =
        errorOf([&] { makeAnnouncements(withLongName, builtInTemplate()); });
    EXPECT_EQ(tooLong.find("stop 2 " + QString(30, u'長').toStdString() +
                           "…: its last entry would be 1009 characters long"),
              0u)
        << tooLong;
    EXPECT_EQ(errorOf([&] {
                  makeAnnouncements(route({"駅前"}), parseTemplate("opening,0,0,\nclosing,0,0,\n"));
              }),
              "the template leaves every entry out");
}

TEST(Announce, TheLongestRouteReadsBack) {
    QStringList stops;
    for (int k = 1; k <= 301; ++k)
        stops << QStringLiteral("停留所%1").arg(k);
    const Route r = route(stops);
    const Announcements a = makeAnnouncements(r, builtInTemplate());
    ASSERT_EQ(a.entries.size(), 302u); // an opening, 300 steps, a closing
    int steps = 0;
    for (const TapeEntry& e : a.entries)
        steps += e.StepFlag == 1;
    EXPECT_EQ(steps, 300);
    EXPECT_EQ(readBack(a, r), a.entries);
}

TEST(Announce, EnglishNamesAsTheEnglishVoiceReadsThem) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Ōdate Station", "Odate Station"},
        {"Ｃｉｔｙ  Ｈａｌｌ", "City Hall"},
        {"Café Rü", "Cafe Ru"},
        {"がっこう前", "がっこう前"}, // kana keep their voiced marks
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainLatin(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

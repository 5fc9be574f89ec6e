#include "sound/KanaReader.h"

#include "companion/UserFile.h"
#include "sound/LatinReading.h"
#include "sound/NumberReading.h"
#include "sound/StopReadings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <mecab.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>

// Outside any namespace, as Qt's resource initialiser must be; a resource in a
// static library is dropped by the linker unless something calls it.
static void initGazetteerResource() {
    Q_INIT_RESOURCE(gazetteer);
}

namespace {

// MeCab's pronunciation is the ninth feature of the IPA dictionary, its
// reading (in the kana a name is written with) the eighth.
constexpr int kPronunciationField = 8;
constexpr int kReadingField = 7;

// The longest text handed to MeCab in one call (see mecabReading).
constexpr qsizetype kMecabPiece = 256;

bool isPieceEnd(QChar c) {
    return c.isSpace() || c.isPunct();
}

bool isKanji(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || u == u'々' ||
           c.isSurrogate();
}

bool isHiragana(QChar c) {
    return c.unicode() >= 0x3041 && c.unicode() <= 0x3096;
}

bool allKanji(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), isKanji);
}

struct Token {
    QString surface;
    QStringList features;
    QString kana;
    bool blankBefore = false;
};

// Words before の方 that make it a direction (前の方へ, こちらの方), not a
// person (車椅子の方, お降りの方).
bool isDirectionWord(const QString& w) {
    static const QStringList words = {
        QStringLiteral("前"),     QStringLiteral("後ろ"),   QStringLiteral("後"),
        QStringLiteral("奥"),     QStringLiteral("中"),     QStringLiteral("上"),
        QStringLiteral("下"),     QStringLiteral("右"),     QStringLiteral("左"),
        QStringLiteral("手前"),   QStringLiteral("先"),     QStringLiteral("横"),
        QStringLiteral("隣"),     QStringLiteral("外"),     QStringLiteral("内"),
        QStringLiteral("北"),     QStringLiteral("南"),     QStringLiteral("東"),
        QStringLiteral("西"),     QStringLiteral("こちら"), QStringLiteral("そちら"),
        QStringLiteral("あちら"), QStringLiteral("どちら"), QStringLiteral("向こう"),
        QStringLiteral("反対"),   QStringLiteral("窓"),     QStringLiteral("通路"),
        QStringLiteral("出口"),   QStringLiteral("入口"),   QStringLiteral("車内")};
    return words.contains(w);
}

bool isNoun(const Token& t) {
    return t.features.value(0) == u"名詞" && t.features.value(1) != u"非自立" &&
           t.features.value(1) != u"代名詞";
}

// A word that names a place or a person (赤坂, 岸本), or one of the places
// a stop is named after (団地, 温泉, 一丁目).
bool isPlace(const Token& t) {
    static const QStringList facilities = {
        QStringLiteral("団地"), QStringLiteral("住宅"), QStringLiteral("温泉"),
        QStringLiteral("丁目"), QStringLiteral("駅"),   QStringLiteral("公園"),
        QStringLiteral("病院"), QStringLiteral("学校"), QStringLiteral("神社")};
    if (t.features.value(0) != u"名詞")
        return false;
    if (t.features.value(1) == u"固有名詞" || t.features.value(2) == u"地域")
        return true;
    // 仙台坂上, 赤羽橋下: a slope or a bridge is a place of its own.
    if (t.features.value(1) == u"接尾" && (t.surface == u"坂" || t.surface == u"橋"))
        return true;
    return std::any_of(facilities.begin(), facilities.end(),
                       [&](const QString& f) { return t.surface.endsWith(f); });
}

// A direction as the head of a place (東町 ひがし, not the name あずま).
QString directionKana(QChar c) {
    return c == u'東'   ? QStringLiteral("ひがし")
           : c == u'西' ? QStringLiteral("にし")
           : c == u'南' ? QStringLiteral("みなみ")
                        : QStringLiteral("きた");
}

// 上, 下 and 中 as the upper, lower and middle part of a place (かみ, しも,
// なか), not the うえ, した and ちゅう of the words.
QString partKana(QChar c) {
    return c == u'上'   ? QStringLiteral("かみ")
           : c == u'下' ? QStringLiteral("しも")
                        : QStringLiteral("なか");
}

// Whether the token ends in the の of a name (桜ノ, 梅の, 星ヶ, 霞ケ).
bool endsInNo(const Token* t) {
    return t && !t->surface.isEmpty() && QStringView(u"ノのヶケ").contains(t->surface.back());
}

// The pronunciation (katakana) with the ヅ and ヂ its reading spells (貝塚 かいづか,
// 樋爪 ひづめ): they sound as ズ and ジ, and the pronunciation writes them so,
// but a name's kana keep them. The two differ otherwise only in long vowels,
// one kana for one, so the spelling is taken where the lengths agree.
QString spelling(const QString& pronunciation, const QString& reading) {
    if (reading.size() != pronunciation.size())
        return pronunciation;
    QString out = pronunciation;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if ((reading[i] == u'ヅ' && out[i] == u'ズ') || (reading[i] == u'ヂ' && out[i] == u'ジ'))
            out[i] = reading[i];
    }
    return out;
}

// How many kanji run on before token k, across the tokens before it.
qsizetype kanjiBefore(const std::vector<Token>& t, size_t k) {
    qsizetype n = 0;
    while (k > 0 && allKanji(t[k - 1].surface)) {
        n += t[k - 1].surface.size();
        --k;
    }
    return n;
}

// The first kana voiced, as the second part of a compound says it (塚 → づか).
QString voiced(const QString& kana) {
    static const QString plain = QStringLiteral("かきくけこさしすせそたちつてとはひふへほ");
    static const QString voiced = QStringLiteral("がぎぐげござじずぜぞだぢづでどばびぶべぼ");
    if (kana.isEmpty())
        return kana;
    const qsizetype at = plain.indexOf(kana.front());
    return at < 0 ? kana : voiced[at] + kana.mid(1);
}

// The last kanji of a place name whose sound differs from region to region:
// 前平 is まえたい in Aomori and まえだいら in Iwate. Each with the endings it
// is read with, longest first so that たいら is not taken for たい. (沢, さわ
// in the north and ざわ further south, leads too weakly to tell.)
struct RegionalTail {
    QChar kanji;
    QStringList kana;
};
const std::vector<RegionalTail>& regionalTails() {
    static const std::vector<RegionalTail> tails = {
        {u'平',
         {QStringLiteral("たいら"), QStringLiteral("だいら"), QStringLiteral("ひら"),
          QStringLiteral("びら"), QStringLiteral("たい"), QStringLiteral("だい")}},
    };
    return tails;
}

// Which of `kana`'s endings `reading` ends in, -1 for none.
qsizetype endingOf(const QString& reading, const QStringList& kana) {
    for (qsizetype e = 0; e < kana.size(); ++e)
        if (reading.endsWith(kana[e]) && reading.size() > kana[e].size())
            return e;
    return -1;
}

// A stop name's tails, which the dictionary reads as the words they are
// elsewhere: 橋 after a name is ばし (はし after の), a street's 町 is ちょう,
// 上 下 中 after a place are かみ しも なか, a school's 高 and 小 are こう and
// しょう, and 塚 and 坂 take the voiced sound of a compound. `afterName`: the
// tokens go on from a place read before them. `stopName`: the text is a stop
// name alone, where a street's 町 is ちょう far more often than the まち of
// the dictionary (an announcement keeps the dictionary's), unless
// `streetMachi`: the route runs where most towns say まち. `tails`: how the
// route's region ends its names in each of the regionalTails (empty: as the
// dictionary says).
void mendNameTails(std::vector<Token>& t, bool afterName, bool stopName, bool streetMachi,
                   const QHash<QChar, QString>& tails) {
    for (size_t k = 0; k < t.size(); ++k) {
        Token& tok = t[k];
        const Token* prev = k > 0 ? &t[k - 1] : nullptr;
        const Token* next = k + 1 < t.size() ? &t[k + 1] : nullptr;
        const bool afterPlace = prev ? isPlace(*prev) : afterName;
        const bool afterNoun = prev ? isNoun(*prev) : afterName;
        const bool tail = !next || !isNoun(*next) || next->surface == u"前" ||
                          next->surface == u"入口" || next->surface == u"口";
        // 沖下, 奥上: the last word of a name, where the dictionary's か and
        // じょう (管理下, 路上) are never meant.
        const bool last =
            !next && (tok.kana == u"か" || tok.kana == u"じょー" || tok.kana == u"じょう");
        const QString& s = tok.surface;
        if (stopName && k == 0 && !afterName && (s == u"上" || s == u"下") && next &&
            isPlace(*next) && next->features.value(1) == u"固有名詞") {
            // 上稀府: the upper part of a place the dictionary knows.
            tok.kana = partKana(s.front());
        } else if (s == u"橋" && afterNoun && tok.kana != u"ばし") {
            tok.kana = endsInNo(prev) ? QStringLiteral("はし") : QStringLiteral("ばし");
        } else if (stopName && !streetMachi && s == u"町" && tok.kana == u"まち" && afterNoun &&
                   (tok.features.value(1) == u"接尾" || !prev) &&
                   !(prev && prev->surface.endsWith(u'日'))) {
            tok.kana = QStringLiteral("ちょう"); // 八日町 stays a market's まち
        } else if ((s == u"上" || s == u"下" || s == u"中") &&
                   (afterPlace || (afterNoun && last)) && tail) {
            const bool slope = prev && prev->surface.endsWith(u'坂');
            tok.kana = !slope       ? partKana(s.front())
                       : s == u"上" ? QStringLiteral("うえ")
                       : s == u"下" ? QStringLiteral("した")
                                    : QStringLiteral("なか");
        } else if (s == u"高" && (afterPlace || (stopName && afterNoun)) && tail &&
                   (tok.features.value(1) == u"接尾" || !prev)) {
            tok.kana = QStringLiteral("こう");
        } else if (s == u"中前" && (afterPlace || (stopName && afterNoun))) {
            tok.kana = QStringLiteral("ちゅうまえ"); // 東中前, 二中前: a junior high school
        } else if (stopName && k == 0 && !afterName && s.size() == 2 &&
                   QStringView(u"東西南北").contains(s.front()) &&
                   QStringView(u"高中").contains(s.back()) &&
                   tok.features.value(1) == u"固有名詞" && next &&
                   QStringList({QStringLiteral("入口"), QStringLiteral("前"), QStringLiteral("口"),
                                QStringLiteral("通"), QStringLiteral("通り")})
                       .contains(next->surface)) {
            // 西高入口, 北中前: the school of that side of town, not the family
            // name the dictionary reads (にしたか, きたなか).
            tok.kana = directionKana(s.front()) +
                       (s.back() == u'高' ? QStringLiteral("こう") : QStringLiteral("ちゅう"));
        } else if (s == u"小前" && (afterPlace || (stopName && afterNoun))) {
            tok.kana = QStringLiteral("しょうまえ");
        } else if (s == u"小" && (afterPlace || (stopName && afterNoun)) && next &&
                   next->surface == u"前") {
            tok.kana = QStringLiteral("しょう");
        } else if (s == u"口" && afterNoun && tok.kana == u"くち") {
            tok.kana = QStringLiteral("ぐち");
        } else if (s == u"台" && tok.kana != u"だい" && (afterPlace || endsInNo(prev))) {
            // 千代の台, 緑ヶ台: a name's height is だい after the の of a name too.
            tok.kana = QStringLiteral("だい");
        } else if ((s == u"通" || s == u"通り") && (afterNoun || (stopName && prev)) && tail) {
            tok.kana = QStringLiteral("どおり"); // ななかまど通り as much as 本郷通
        } else if (stopName && s.size() >= 3 && s.endsWith(u"門前") &&
                   QStringView(u"東西南北正裏").contains(s[s.size() - 3]) &&
                   tok.kana.endsWith(u"もんぜん")) {
            // 植物園北門前: before a gate, not the temple town 門前 (もんぜん).
            tok.kana = tok.kana.chopped(4) + QStringLiteral("もんまえ");
        } else if (stopName && s == u"大前" && prev && isKanji(prev->surface.back()) &&
                   (tok.kana == u"おおまえ" || tok.kana == u"おーまえ")) {
            // 京都産大前, 外大前: a university by its short name, not the
            // place 大前 the dictionary takes it for.
            tok.kana = QStringLiteral("だいまえ");
        } else if (stopName && s == u"道" && prev && tail && tok.kana != u"みち" &&
                   ((kanjiBefore(t, k) >= 2 &&
                     QStringView(u"寺宮社院堂").contains(prev->surface.back())) ||
                    (kanjiBefore(t, k) >= 3 && prev->surface.endsWith(u'村')))) {
            // 金閣寺道, 城南宮道, 映画村道: the way to a temple, a shrine or a
            // park, not a road's どう (国道, 村道).
            tok.kana = QStringLiteral("みち");
        } else if (stopName && !streetMachi && prev && s.size() >= 2 && s.endsWith(u'町') &&
                   tok.kana.endsWith(u"まち") && tail && !s.endsWith(u"日町") &&
                   (isNoun(*prev) || endsInNo(prev))) {
            // 松ノ下町, 木辻南町: the dictionary's word (下町 したまち) ends a
            // street's name, whose 町 is the route's streets'.
            tok.kana = tok.kana.chopped(2) + QStringLiteral("ちょう");
        } else if (s.startsWith(u'店') && tok.kana.startsWith(u"みせ") && afterNoun) {
            tok.kana = QStringLiteral("てん") + tok.kana.mid(2); // a chain's 東川原店前
        } else if (s.startsWith(u"東") && s.size() >= 2 && tok.kana.startsWith(u"あずま") &&
                   afterPlace) {
            // 手形東町: the east of a place, not the name 東 (あずま); its 町
            // a street's like any other.
            tok.kana = QStringLiteral("ひがし") + tok.kana.mid(3);
            if (stopName && !streetMachi && s.endsWith(u'町') && tok.kana.endsWith(u"まち"))
                tok.kana = tok.kana.chopped(2) + QStringLiteral("ちょう");
        } else if (s.startsWith(u"東") && s.size() >= 2 && tok.kana.startsWith(u"あずま") &&
                   stopName && k == 0 && !afterName && tok.features.value(2) == u"組織") {
            // 東町: the dictionary's あずま is a firm's name; the east of a town
            // is ひがし (its 町 as the dictionary says it, as for any whole word).
            tok.kana = QStringLiteral("ひがし") + tok.kana.mid(3);
        } else if (stopName && s == u"畑" && (tok.kana == u"はたけ" || tok.kana == u"ばたけ") &&
                   (prev || (next && isNoun(*next)))) {
            // 畑沖, 梅ヶ畑: nine of ten place names say はた; the field alone is
            // はたけ.
            tok.kana.chop(1);
        } else if (s == u"頭" && afterNoun && tok.kana == u"あたま") {
            tok.kana = QStringLiteral("がしら"); // 井戸頭: the head of a place
        } else if (s == u"舘" && tok.kana == u"やかた") {
            // 戸舘, 徳万舘: the old form of 館 is a fort's name, たて, voiced
            // after the name it ends.
            tok.kana = afterNoun ? QStringLiteral("だて") : QStringLiteral("たて");
        } else if (s == u"丁" && afterNoun) {
            tok.kana = QStringLiteral("ちょう"); // 八田中丁: a street, not the calendar's ひのと
        } else if (s.size() == 2 && s.back() == u'丁' &&
                   QStringView(u"上下中").contains(s.front()) && (prev || afterName)) {
            // 虻川上丁, 飯塚下丁: the upper and lower streets of a place.
            tok.kana = partKana(s.front()) + QStringLiteral("ちょう");
        } else if (s.endsWith(u"川原") &&
                   (tok.kana.endsWith(u"かわら") || (s.size() == 2 && tok.kana == u"かわはら")) &&
                   (s.size() > 2 ? QStringView(u"東西南北上下中新").contains(s.front())
                                 : afterNoun)) {
            // 東川原, 境内川原: the riverbank of a compound is がわら.
            tok.kana = s.size() == 2 ? QStringLiteral("がわら")
                                     : tok.kana.chopped(3) + QStringLiteral("がわら");
        } else if (stopName && s.startsWith(u'寺') && tok.kana.startsWith(u"てら") &&
                   kanjiBefore(t, k) >= 2) {
            // 妙好寺, 大悲寺前: a temple of a two-character name is じ.
            tok.kana = QStringLiteral("じ") + tok.kana.mid(2);
        } else if (s == u"塚" && afterNoun && prev && !prev->surface.endsWith(u'の')) {
            tok.kana = voiced(tok.kana);
        } else if (s.startsWith(u'坂') &&
                   (prev ? prev->features.value(1) == u"固有名詞" : afterName) &&
                   tok.kana.startsWith(u'さ')) {
            tok.kana = voiced(tok.kana);
        }
        // The region's own sound of a name's last kanji (前平, 柳沢): on a
        // name of two kanji or more, not on the word alone (平 たいら).
        if (stopName && !tails.isEmpty() && !s.isEmpty() && tails.contains(s.back()) &&
            (s.size() >= 2 || (prev && (allKanji(prev->surface) || endsInNo(prev)))) &&
            (!next || !isKanji(next->surface.front()) || next->surface == u"入口" ||
             next->surface == u"口" || next->surface == u"前")) {
            for (const RegionalTail& rule : regionalTails()) {
                if (rule.kanji != s.back())
                    continue;
                const QString& kana = tok.kana;
                for (const QString& e : rule.kana) {
                    if (kana.endsWith(e) && (kana.size() > e.size() || s.size() == 1)) {
                        tok.kana = kana.chopped(e.size()) + tails.value(rule.kanji);
                        break;
                    }
                }
            }
        }
    }
}

// Readings that the dictionary's statistics get wrong for whole classes of
// words rather than for one word.
void mendTokens(std::vector<Token>& t) {
    for (size_t k = 0; k < t.size(); ++k) {
        Token& tok = t[k];
        const Token* next = k + 1 < t.size() ? &t[k + 1] : nullptr;
        const QString pos = tok.features.value(0);
        // 停まります parses as 停 (停る, トマ) + まり: the stem's reading already
        // holds the okurigana that follows it in the text. Drop the overlap.
        if ((pos == u"動詞" || pos == u"形容詞") && allKanji(tok.surface) && next &&
            !next->surface.isEmpty() && isHiragana(next->surface.front())) {
            for (qsizetype n = tok.kana.size() - 1; n >= 1; --n) {
                if (tok.kana.right(n) == next->surface.left(n)) {
                    tok.kana.chop(n);
                    break;
                }
            }
        }
        // の方 is a person unless a direction or a side comes before it or
        // へ after it.
        if (tok.surface == u"方" && (tok.kana == u"ほう" || tok.kana == u"ほー") && k > 0 &&
            t[k - 1].surface == u"の" && !(next && next->surface.startsWith(u'へ')) &&
            !(k >= 2 && isDirectionWord(t[k - 2].surface)))
            tok.kana = QStringLiteral("かた");
        // 台 after a kana name is だい (みなと台), never the poetic うてな.
        if (tok.surface == u"台" && tok.kana == u"うてな")
            tok.kana = QStringLiteral("だい");
    }
}

} // namespace

const std::vector<std::pair<QString, QString>>& KanaReader::userDictionary() {
    // Longest first, so that お降りの方 wins over お降り.
    static const std::vector<std::pair<QString, QString>> words = [] {
        std::vector<std::pair<QString, QString>> w = {
            {QStringLiteral("お降りの方"), QStringLiteral("おおりのかた")},
            {QStringLiteral("お降りのお客様"), QStringLiteral("おおりのおきゃくさま")},
            {QStringLiteral("お降りの際"), QStringLiteral("おおりのさい")},
            {QStringLiteral("お降り"), QStringLiteral("おおり")},
            {QStringLiteral("お乗りの方"), QStringLiteral("おのりのかた")},
            {QStringLiteral("不自由な方"), QStringLiteral("ふじゆうなかた")},
            {QStringLiteral("ご利用の方"), QStringLiteral("ごりようのかた")},
            {QStringLiteral("後払い"), QStringLiteral("あとばらい")},
            {QStringLiteral("先払い"), QStringLiteral("さきばらい")},
            {QStringLiteral("出口"), QStringLiteral("でぐち")},
            {QStringLiteral("行き先"), QStringLiteral("ゆきさき")},
            {QStringLiteral("行きです"), QStringLiteral("ゆきです")},
            {QStringLiteral("前扉"), QStringLiteral("まえとびら")},
            {QStringLiteral("中扉"), QStringLiteral("なかとびら")},
            {QStringLiteral("後扉"), QStringLiteral("うしろとびら")},
            {QStringLiteral("降車口"), QStringLiteral("こうしゃぐち")},
            {QStringLiteral("乗車口"), QStringLiteral("じょうしゃぐち")},
            {QStringLiteral("両替機"), QStringLiteral("りょうがえき")},
            {QStringLiteral("運賃箱"), QStringLiteral("うんちんばこ")},
            {QStringLiteral("整理券"), QStringLiteral("せいりけん")},
            {QStringLiteral("一日乗車券"), QStringLiteral("いちにちじょうしゃけん")},
            // Facilities that stop names end in, as their users say them.
            {QStringLiteral("集会所"), QStringLiteral("しゅうかいじょ")},
            {QStringLiteral("診療所"), QStringLiteral("しんりょうじょ")},
            {QStringLiteral("出張所"), QStringLiteral("しゅっちょうじょ")},
            {QStringLiteral("研修所"), QStringLiteral("けんしゅうじょ")},
            {QStringLiteral("休憩所"), QStringLiteral("きゅうけいじょ")},
            {QStringLiteral("給水所"), QStringLiteral("きゅうすいじょ")},
            // The ends of a bridge, which the dictionary reads as a name of
            // its own (宮前 + 橋西 + 詰): the bridge before them is a name's
            // ばし, as anywhere.
            {QStringLiteral("東詰"), QStringLiteral("ひがしづめ")},
            {QStringLiteral("西詰"), QStringLiteral("にしづめ")},
            {QStringLiteral("南詰"), QStringLiteral("みなみづめ")},
            {QStringLiteral("北詰"), QStringLiteral("きたづめ")},
            // 寺ノ内, 堀之内: the inside of a place, never the suffix ない.
            {QStringLiteral("ノ内"), QStringLiteral("のうち")},
            {QStringLiteral("之内"), QStringLiteral("のうち")},
            // Whole words the dictionary splits after a head that it then
            // reads with them: 西中学校 is no school of 西中, 東大通り no street
            // of a university, and 八幡's shrine is はちまん's.
            {QStringLiteral("中学校"), QStringLiteral("ちゅうがっこう")},
            {QStringLiteral("大通り"), QStringLiteral("おおどおり")},
            {QStringLiteral("大橋"), QStringLiteral("おおはし")}, // 秋田大橋: no 秋田大 bridge
            {QStringLiteral("駅前広場"), QStringLiteral("えきまえひろば")},
            {QStringLiteral("八幡神社"), QStringLiteral("はちまんじんじゃ")},
            {QStringLiteral("八幡宮"), QStringLiteral("はちまんぐう")},
            // Place names with the small ヶ (or ケ): MeCab knows it only as a
            // symbol and reads the kanji after it alone (星見ヶ原 → ほしみがげん).
            {QStringLiteral("ヶ原"), QStringLiteral("がはら")},
            {QStringLiteral("ヶ丘"), QStringLiteral("がおか")},
            {QStringLiteral("ヶ岡"), QStringLiteral("がおか")},
            {QStringLiteral("ヶ谷"), QStringLiteral("がや")},
            {QStringLiteral("ヶ崎"), QStringLiteral("がさき")},
            {QStringLiteral("ヶ浦"), QStringLiteral("がうら")},
            {QStringLiteral("ヶ島"), QStringLiteral("がしま")},
            {QStringLiteral("ヶ関"), QStringLiteral("がせき")},
            {QStringLiteral("ヶ沢"), QStringLiteral("がさわ")},
            {QStringLiteral("ヶ池"), QStringLiteral("がいけ")},
            {QStringLiteral("ヶ瀬"), QStringLiteral("がせ")},
            {QStringLiteral("ヶ森"), QStringLiteral("がもり")},
            {QStringLiteral("ヶ台"), QStringLiteral("がだい")},
            {QStringLiteral("ヶ峰"), QStringLiteral("がみね")},
            {QStringLiteral("ヶ岳"), QStringLiteral("がたけ")},
            {QStringLiteral("ヶ淵"), QStringLiteral("がふち")},
            {QStringLiteral("ヶ窪"), QStringLiteral("がくぼ")},
            {QStringLiteral("ヶ根"), QStringLiteral("がね")},
            {QStringLiteral("ヶ野"), QStringLiteral("がの")},
            {QStringLiteral("ヶ坂"), QStringLiteral("がさか")},
            {QStringLiteral("ヶ塚"), QStringLiteral("がつか")},
            {QStringLiteral("ヶ江"), QStringLiteral("がえ")},
            {QStringLiteral("ヶ尾"), QStringLiteral("がお")},
            {QStringLiteral("ヶ作"), QStringLiteral("がさく")},
            {QStringLiteral("ヶ城"), QStringLiteral("がじょう")},
            {QStringLiteral("ヶ山"), QStringLiteral("がやま")},
            {QStringLiteral("ヶ里"), QStringLiteral("がさと")},
            // Names that hold numerals read as numbers otherwise.
            {QStringLiteral("八百屋"), QStringLiteral("やおや")},
            {QStringLiteral("八千代"), QStringLiteral("やちよ")},
            {QStringLiteral("八百万"), QStringLiteral("やおよろず")},
        };
        // ケ stands for ヶ in as many names (霞ケ関).
        const size_t n = w.size();
        for (size_t i = 0; i < n; ++i)
            if (w[i].first.startsWith(u'ヶ'))
                w.emplace_back(QChar(u'ケ') + w[i].first.mid(1), w[i].second);
        std::stable_sort(w.begin(), w.end(), [](const auto& a, const auto& b) {
            return a.first.size() > b.first.size();
        });
        return w;
    }();
    return words;
}

KanaReader::Words KanaReader::readUserWords(const QString& path) {
    Words words;
    UserFile::Error error = UserFile::Error::None;
    int osError = 0;
    const auto bytes = UserFile::read(path, 4 * 1024 * 1024, &error, &osError);
    // Speech goes on without the user's words; a file that is there and
    // cannot be used is said once, since nothing else would show why its
    // readings are not heard.
    const auto say = [&](const QString& why) {
        std::fprintf(stderr, "%s: %s: %s\n",
                     QCoreApplication::applicationName().toLocal8Bit().constData(),
                     QFile::encodeName(path).constData(), why.toLocal8Bit().constData());
    };
    if (!bytes) {
        if (error != UserFile::Error::Missing)
            say(UserFile::describe(error, osError));
        return words;
    }
    const QString text = QString::fromUtf8(*bytes);
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        qsizetype sep = line.indexOf(QLatin1Char('\t'));
        if (sep < 0)
            sep = line.indexOf(QLatin1Char(','));
        if (sep <= 0)
            continue;
        const QString word = line.left(sep).trimmed().normalized(QString::NormalizationForm_KC);
        const QString kana = toHiragana(line.mid(sep + 1).trimmed());
        if (word.isEmpty() || kana.isEmpty())
            continue;
        if (static_cast<int>(words.size()) == kMaxUserWords) {
            say(QStringLiteral("最初の %1 語だけを読みます").arg(kMaxUserWords));
            break;
        }
        words.emplace_back(word, kana);
    }
    return words;
}

namespace {

// "表記<TAB>よみ", and for the towns a third column of the prefectures the
// name is found in, handed to `where` when asked for: views into `text`,
// which keeps the file's bytes.
KanaReader::Words readPlaceList(const QString& resource,
                                std::vector<QByteArrayView>* where = nullptr,
                                QByteArray* text = nullptr) {
    initGazetteerResource();
    KanaReader::Words w;
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        return w;
    // Line by line over the one read of the file: a split into a list of
    // lines costs a block for each of the town list's 80,000 lines, and the
    // memory the reader's thread takes once stays taken.
    QByteArray own;
    QByteArray& data = text ? *text : own;
    data = f.readAll();
    const auto lines = static_cast<size_t>(data.count('\n')) + 1;
    w.reserve(lines);
    if (where)
        where->reserve(lines);
    for (qsizetype at = 0; at < data.size();) {
        qsizetype nl = data.indexOf('\n', at);
        if (nl < 0)
            nl = data.size();
        const QByteArrayView raw(data.constData() + at, nl - at);
        at = nl + 1;
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        const qsizetype tab = raw.indexOf('\t');
        if (tab <= 0)
            continue;
        const qsizetype second = raw.indexOf('\t', tab + 1);
        const qsizetype end = second < 0 ? raw.size() : second;
        w.emplace_back(QString::fromUtf8(raw.first(tab)),
                       QString::fromUtf8(raw.sliced(tab + 1, end - tab - 1)));
        if (where)
            where->push_back(second < 0 ? QByteArrayView() : raw.sliced(second + 1));
    }
    return w;
}

// A set of prefectures, bit n - 1 for the prefecture of code n.
using Prefectures = quint64;

// Calls `each` with every part of `list` between the separators `sep`.
template <typename F> void forEachPart(QByteArrayView list, char sep, F&& each) {
    for (qsizetype at = 0; at <= list.size();) {
        qsizetype end = list.indexOf(sep, at);
        if (end < 0)
            end = list.size();
        each(list.sliced(at, end - at));
        at = end + 1;
    }
}

// The municipalities list, read once: each name with its official reading
// (the gazetteer), and the codes of the municipalities that have it (伊達市:
// 01233 and 07213).
struct MunicipalityList {
    KanaReader::Words words;
    std::vector<quint32> codes;    // every line's codes, one line after another
    std::vector<size_t> firstCode; // line k's are [firstCode[k], firstCode[k + 1])
    QHash<QString, size_t> lineOf;

    // The codes of the municipalities of that name: [begin, end) into codes.
    std::pair<size_t, size_t> codesOf(const QString& name) const {
        const auto it = lineOf.constFind(name);
        return it == lineOf.cend() ? std::pair<size_t, size_t>{0, 0}
                                   : std::pair{firstCode[*it], firstCode[*it + 1]};
    }
    // The prefectures that have a municipality of that name.
    Prefectures prefecturesOf(const QString& name) const {
        Prefectures set = 0;
        const auto [from, to] = codesOf(name);
        for (size_t k = from; k < to; ++k)
            if (const quint32 p = codes[k] / 1000; p >= 1 && p <= KanaReader::kPrefectures)
                set |= Prefectures{1} << (p - 1);
        return set;
    }
};

const MunicipalityList& municipalityList() {
    static const MunicipalityList list = [] {
        MunicipalityList l;
        std::vector<QByteArrayView> where;
        QByteArray text;
        l.words = readPlaceList(QStringLiteral(":/sound/municipalities.tsv"), &where, &text);
        l.firstCode.reserve(l.words.size() + 1);
        l.lineOf.reserve(static_cast<qsizetype>(l.words.size()));
        for (size_t i = 0; i < l.words.size(); ++i) {
            l.firstCode.push_back(l.codes.size());
            l.lineOf.insert(l.words[i].first, i);
            forEachPart(where[i], ',', [&](QByteArrayView code) {
                bool ok = false;
                const uint n = code.toUInt(&ok);
                if (ok && code.size() == 5)
                    l.codes.push_back(n);
            });
        }
        l.firstCode.push_back(l.codes.size());
        return l;
    }();
    return list;
}

// The municipalities of the town list, numbered as they are first met, and
// the runs of those numbers the readings of several point into: a count,
// then that many municipalities (two bytes each, where the country has under
// 2,000). Most readings are found in one municipality alone, whose number
// they hold themselves, with kOne set: no run for the 70,000 of them.
struct Municipalities {
    std::vector<quint32> codes; // number → local government code (33100 岡山市)
    QHash<quint32, quint16> numbers;
    std::vector<quint16> runs;
    // Of the town names ending in 町 in each municipality, how many say まち
    // and how many ちょう.
    std::vector<std::array<int, 2>> machiCho;
    int prefecture(quint16 number) const { return static_cast<int>(codes[number] / 1000); }
    static constexpr quint32 kOne = 0x80000000U;
    // Calls `each` with the number of every municipality of `where` (a
    // reading's field) until it returns true; whether it did.
    template <typename F> bool any(quint32 where, F&& each) const {
        if (where & kOne)
            return each(static_cast<quint16>(where & 0xFFFFU));
        for (quint32 k = 1; k <= runs[where]; ++k)
            if (each(runs[where + k]))
                return true;
        return false;
    }
};

// "05201,13101": the prefectures those municipalities lie in, and the
// reading's field for them (see Municipalities).
std::pair<Prefectures, quint32> placeCodes(QByteArrayView list, Municipalities& m) {
    Prefectures set = 0;
    quint16 first = 0;
    int count = 0;
    quint32 at = 0;
    forEachPart(list, ',', [&](QByteArrayView code) {
        bool ok = false;
        const uint n = code.toUInt(&ok);
        const int prefecture = static_cast<int>(n / 1000);
        if (!ok || code.size() != 5 || prefecture < 1 || prefecture > KanaReader::kPrefectures)
            return;
        set |= Prefectures{1} << (prefecture - 1);
        auto number = m.numbers.constFind(n);
        if (number == m.numbers.cend()) {
            number = m.numbers.insert(n, static_cast<quint16>(m.codes.size()));
            m.codes.push_back(n);
        }
        if (count == 0) {
            first = *number;
        } else {
            if (count == 1) {
                at = static_cast<quint32>(m.runs.size());
                m.runs.push_back(1);
                m.runs.push_back(first);
            }
            m.runs.push_back(*number);
            ++m.runs[at];
        }
        ++count;
    });
    if (count == 0) {
        at = static_cast<quint32>(m.runs.size());
        m.runs.push_back(0);
    }
    return {set, count == 1 ? Municipalities::kOne | first : at};
}

void countMachiCho(Municipalities& m, quint32 where, bool machi) {
    m.machiCho.resize(m.codes.size());
    m.any(where, [&](quint16 k) {
        ++m.machiCho[k][machi ? 0 : 1];
        return false;
    });
}

// Every reading of a town name with the prefectures it is read so in: 八橋
// is やばせ in Akita and やつはし in Aichi, whatever most of the country says;
// and the municipalities, for a route known to run through a few: 市場 is
// しじょう in Okayama city and いちば in Tsuyama.
struct RegionalReading {
    QString kana;
    Prefectures where = 0;
    quint32 municipalities = 0; // its one municipality or its run (see Municipalities)
};

// The town names longest first, indexed by their first character: built
// once, shared by every reader.
struct PlaceIndex {
    KanaReader::Words names;
    QHash<QChar, std::vector<size_t>> byFirst;
    PlaceIndex() = default;
    explicit PlaceIndex(KanaReader::Words w) : names(std::move(w)) {
        std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
            return a.first.size() > b.first.size();
        });
        for (size_t i = 0; i < names.size(); ++i)
            byFirst[names[i].first.front()].push_back(i);
    }
};

// The town list's lines with one reading, and those with several ("|"
// between them), which read no name but make it a guess; and every name's
// readings by prefecture, for a route known to lie in one.
struct TownIndex {
    PlaceIndex unique;
    PlaceIndex ambiguous;
    QHash<QString, std::vector<RegionalReading>> regional;
    qsizetype longestRegional = 0;
    // Of the town names ending in 町 in each prefecture, how many say まち
    // and how many ちょう.
    std::array<int, KanaReader::kPrefectures> machi{};
    std::array<int, KanaReader::kPrefectures> cho{};
    // Of the town names ending in each of the regionalTails, how many end
    // in each of its readings, by prefecture.
    std::vector<std::array<std::array<int, 8>, KanaReader::kPrefectures>> tails;
    Municipalities municipalities;
};

const TownIndex& townIndex() {
    static const TownIndex towns = [] {
        KanaReader::Words ambiguous;
        std::vector<QByteArrayView> where;
        QByteArray text;
        KanaReader::Words all = readPlaceList(QStringLiteral(":/sound/towns.tsv"), &where, &text);
        QHash<QString, std::vector<RegionalReading>> regional;
        regional.reserve(static_cast<qsizetype>(all.size()));
        TownIndex index;
        for (size_t k = 0; k < all.size(); ++k) {
            const auto& [name, kana] = all[k];
            std::vector<RegionalReading>& readings = regional[name];
            Municipalities& places = index.municipalities;
            if (!where[k].contains('=')) {
                const auto [prefectures, run] = placeCodes(where[k], places);
                readings.push_back({kana, prefectures, run});
            } else {
                forEachPart(where[k], '|', [&](QByteArrayView part) {
                    const qsizetype eq = part.indexOf('=');
                    if (eq <= 0)
                        return;
                    const auto [prefectures, run] = placeCodes(part.sliced(eq + 1), places);
                    readings.push_back({QString::fromUtf8(part.first(eq)), prefectures, run});
                });
            }
            for (size_t rule = 0; rule < regionalTails().size() && name.size() >= 2; ++rule) {
                const RegionalTail& tail = regionalTails()[rule];
                if (name.back() != tail.kanji)
                    continue;
                if (index.tails.size() < regionalTails().size())
                    index.tails.resize(regionalTails().size());
                for (const RegionalReading& r : readings) {
                    const qsizetype e = endingOf(r.kana, tail.kana);
                    for (int p = 0; e >= 0 && p < KanaReader::kPrefectures; ++p)
                        index.tails[rule][static_cast<size_t>(p)][static_cast<size_t>(e)] +=
                            (r.where >> p) & 1;
                }
            }
            if (name.endsWith(u'町')) {
                for (const RegionalReading& r : readings) {
                    const bool machi = r.kana.endsWith(u"まち");
                    if (!machi && !r.kana.endsWith(u"ちょう"))
                        continue;
                    auto& count = machi ? index.machi : index.cho;
                    for (int p = 0; p < KanaReader::kPrefectures; ++p)
                        count[static_cast<size_t>(p)] += (r.where >> p) & 1;
                    countMachiCho(places, r.municipalities, machi);
                }
            }
            index.longestRegional = std::max(index.longestRegional, name.size());
        }
        // The few names of several readings move out, and the list itself
        // becomes the unique ones: no second copy of 80,000 names.
        std::vector<bool> moved(all.size(), false);
        for (size_t k = 0; k < all.size(); ++k) {
            if (all[k].second.contains(u'|')) {
                ambiguous.push_back(std::move(all[k]));
                moved[k] = true;
            }
        }
        size_t kept = 0;
        for (size_t k = 0; k < all.size(); ++k) {
            if (!moved[k])
                all[kept++] = std::move(all[k]);
        }
        all.resize(kept);
        index.municipalities.machiCho.resize(index.municipalities.codes.size());
        index.municipalities.runs.shrink_to_fit();
        index.unique = PlaceIndex(std::move(all));
        index.ambiguous = PlaceIndex(std::move(ambiguous));
        index.regional = std::move(regional);
        return index;
    }();
    return towns;
}

// A town name met among a route's names votes for the municipalities that
// have it, as for the prefectures: one found in one city alone far more than
// one found in many.
// `here` is room for the name's municipalities, kept from name to name.
void voteMunicipalities(const std::vector<RegionalReading>& readings, const Municipalities& m,
                        std::vector<double>& votes, std::vector<quint16>& here) {
    here.clear();
    for (const RegionalReading& r : readings)
        m.any(r.municipalities, [&](quint16 k) {
            here.push_back(k);
            return false;
        });
    std::sort(here.begin(), here.end());
    here.erase(std::unique(here.begin(), here.end()), here.end());
    votes.resize(m.codes.size());
    for (quint16 number : here)
        votes[number] += 1.0 / static_cast<double>(here.size());
}

// Whether a reading is found in one of the (sorted) municipalities.
bool foundIn(const RegionalReading& r, const Municipalities& m,
             const std::vector<quint16>& municipalities) {
    return m.any(r.municipalities, [&](quint16 k) {
        return std::binary_search(municipalities.begin(), municipalities.end(), k);
    });
}

// The one of a town name's readings found in the municipalities, null when
// none is or several are.
const RegionalReading* readingIn(const std::vector<RegionalReading>& readings,
                                 const Municipalities& m,
                                 const std::vector<quint16>& municipalities) {
    const RegionalReading* only = nullptr;
    for (const RegionalReading& r : readings) {
        if (!foundIn(r, m, municipalities))
            continue;
        if (only)
            return nullptr;
        only = &r;
    }
    return only;
}

// Where a place name can begin: not inside a word of kanji, but after a
// prefecture, a district or a municipality (新潟県五泉市), and after a
// direction or position head that itself begins a name (東伊部, 新山口).
bool placeStart(const QString& text, qsizetype i, bool afterHead) {
    if (i == 0 || !isKanji(text[i - 1]) || QStringView(u"都道府県郡市区町村").contains(text[i - 1]))
        return true;
    return afterHead && QStringView(u"東西南北上下中新元本").contains(text[i - 1]) &&
           placeStart(text, i - 1, false);
}

// A bracketed tail of a name that is not spoken: 市役所入口[渋川市],
// 山陽団地(1), 駅前(2番のりば). Its length at text[i], else 0.
qsizetype bracketTailAt(const QString& text, qsizetype i) {
    static const QString open = QStringLiteral("([【〔");
    static const QString close = QStringLiteral(")]】〕");
    const qsizetype kind = open.indexOf(text[i]);
    if (kind < 0 || i == 0 || text[i - 1].isSpace() || text[i - 1].isPunct())
        return 0;
    for (qsizetype j = i + 1; j < text.size() && j < i + 40; ++j) {
        if (text[j] == close[kind])
            return j - i + 1;
        if (text[j] == u'。' || text[j] == u'、' || text[j] == open[kind])
            return 0;
    }
    return 0;
}

// Where a bracketed tail that ends `text` begins (栄町（三沢）: 2), else
// text's length.
qsizetype bracketTailStart(const QString& text) {
    for (qsizetype k = 1; k < text.size(); ++k)
        if (bracketTailAt(text, k) == text.size() - k)
            return k;
    return text.size();
}

} // namespace

const KanaReader::Words& KanaReader::gazetteer() {
    return municipalityList().words;
}

const KanaReader::Words& KanaReader::towns() {
    return townIndex().unique.names;
}

KanaReader::KanaReader(mecab_t* m, Words words) : mecab_(m), userWords_(std::move(words)) {
    indexWords();
    // Municipalities as they are officially read: MeCab says いいずみし for
    // 五泉市 and まち for most 町 that are ちょう.
    places_ = gazetteer();
    std::stable_sort(places_.begin(), places_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (size_t i = 0; i < places_.size(); ++i)
        placesByFirst_[places_[i].first.front()].push_back(i);
    // Built here, once for all readers, rather than in the first speech.
    townIndex();
    StopReadings::builtIn();
}

void KanaReader::indexWords() {
    // Longest first; of two words as long, the route's before the user's
    // before the built-in ones, so that each overrides the next.
    std::vector<std::pair<const std::pair<QString, QString>*, Source>> all;
    for (const auto& w : routeWords_)
        all.emplace_back(&w, Source::Route);
    for (const auto& w : userWords_)
        all.emplace_back(&w, Source::Words);
    for (const auto& w : userDictionary())
        all.emplace_back(&w, Source::Dictionary);
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.first->first.size() > b.first->first.size();
    });
    words_.clear();
    wordSources_.clear();
    byFirst_.clear();
    for (const auto& [w, source] : all) {
        byFirst_[w->first.front()].push_back(words_.size());
        words_.push_back(*w);
        wordSources_.push_back(source);
    }
}

void KanaReader::setRouteWords(Words words) {
    routeWords_ = std::move(words);
    indexWords();
}

void KanaReader::setRouteNames(const QStringList& texts) {
    region_ = 0;
    streetMachi_ = false;
    regionalTails_.clear();
    municipalities_.clear();
    municipalStreet_ = Street::Unknown;
    const TownIndex& towns = townIndex();
    // Each town name met votes for the prefectures that have it, a name found
    // in one prefecture alone (御所野) far more than one found all over.
    std::array<double, kPrefectures> votes{};
    std::vector<double> places;
    std::vector<quint16> scratch;
    for (const QString& raw : texts) {
        const QString text = raw.normalized(QString::NormalizationForm_KC);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!isKanji(text[i]) || !placeStart(text, i, true))
                continue;
            for (qsizetype n = std::min(towns.longestRegional, text.size() - i); n >= 2; --n) {
                const auto it = towns.regional.constFind(text.mid(i, n));
                if (it == towns.regional.cend())
                    continue;
                Prefectures all = 0;
                for (const RegionalReading& r : *it)
                    all |= r.where;
                const int count = std::popcount(all);
                for (int p = 0; p < kPrefectures && count > 0; ++p)
                    if ((all >> p) & 1)
                        votes[static_cast<size_t>(p)] += 1.0 / count;
                voteMunicipalities(*it, towns.municipalities, places, scratch);
                i += n - 1;
                break;
            }
        }
    }
    size_t top = 0;
    for (size_t p = 1; p < votes.size(); ++p)
        if (votes[p] > votes[top])
            top = p;
    double second = 0;
    for (size_t p = 0; p < votes.size(); ++p)
        if (p != top)
            second = std::max(second, votes[p]);
    // A route of a few stops may name no town at all; one whose names are
    // found alike in two prefectures is in neither for sure.
    if (votes[top] < 2 || votes[top] < 1.5 * second)
        return;
    region_ = static_cast<int>(top) + 1;
    streetMachi_ = towns.machi[top] > towns.cho[top];
    // A name's last kanji as the region's own town names end in it, where
    // enough of them do so that one sound clearly leads.
    for (size_t rule = 0; rule < towns.tails.size(); ++rule) {
        const auto& count = towns.tails[rule][top];
        const auto lead = std::max_element(count.begin(), count.end());
        int rest = 0;
        for (auto c = count.begin(); c != count.end(); ++c)
            if (c != lead)
                rest = std::max(rest, *c);
        if (*lead >= 10 && *lead * 5 >= rest * 6)
            regionalTails_.insert(regionalTails()[rule].kanji,
                                  regionalTails()[rule].kana[lead - count.begin()]);
    }
    findRouteMunicipalities(places);
}

void KanaReader::findRouteMunicipalities(const std::vector<double>& votes) {
    const Municipalities& m = townIndex().municipalities;
    // Within the route's prefecture, the municipality its names point at most,
    // and those it runs on into, which its names point at nearly as often: a
    // neighbour's few names on the way (a town the next city also has) are
    // no sign that the route runs there.
    double top = 0;
    for (size_t k = 0; k < votes.size(); ++k)
        if (m.prefecture(static_cast<quint16>(k)) == region_)
            top = std::max(top, votes[k]);
    if (top < kMunicipalityVotes)
        return;
    std::vector<quint16> route;
    for (size_t k = 0; k < votes.size(); ++k)
        if (m.prefecture(static_cast<quint16>(k)) == region_ && votes[k] >= kMunicipalityVotes &&
            votes[k] * kMunicipalityShare >= top)
            route.push_back(static_cast<quint16>(k));
    setMunicipalities(std::move(route));
}

void KanaReader::setMunicipalities(std::vector<quint16> numbers) {
    const TownIndex& towns = townIndex();
    const Municipalities& m = towns.municipalities;
    municipalities_ = std::move(numbers);
    std::sort(municipalities_.begin(), municipalities_.end());
    // A street's 町 as most of those municipalities' own town names say it,
    // where they have enough of them to tell, before the prefecture's way.
    int machi = 0;
    int cho = 0;
    for (quint16 k : municipalities_) {
        machi += m.machiCho[k][0];
        cho += m.machiCho[k][1];
    }
    const auto p = static_cast<size_t>(region_ - 1);
    municipalStreet_ = Street::Unknown;
    if (machi + cho >= kMunicipalityStreets) {
        streetMachi_ = machi > cho;
        municipalStreet_ = streetMachi_ ? Street::Machi : Street::Cho;
    } else if (region_ != 0) {
        streetMachi_ = towns.machi[p] > towns.cho[p];
    }
}

void KanaReader::streetOfElsewhere(Match& town) const {
    if (municipalStreet_ != Street::Machi || !town.word.endsWith(u'町') ||
        !town.kana.endsWith(u"ちょう"))
        return;
    // 寿町 on a route in Akita city, which has none: Yokote's ことぶきちょう
    // tells how Yokote says its street, not how Akita city does, whose own
    // towns say まち. Only for a name said both ways somewhere (寿町
    // ことぶきちょう, ことぶきまち), not one always said one way (赤館町). Not
    // the other way round: a まち said elsewhere is mostly an old street's
    // (河原町, 元町), said so even where most towns say ちょう.
    const TownIndex& towns = townIndex();
    const auto it = towns.regional.constFind(town.word);
    if (it == towns.regional.cend())
        return;
    bool saidMachi = false;
    for (const RegionalReading& r : *it) {
        if (foundIn(r, towns.municipalities, municipalities_))
            return; // the route's own town
        saidMachi = saidMachi || r.kana.endsWith(u"まち");
    }
    if (saidMachi)
        town.kana = town.kana.chopped(3) + QStringLiteral("まち");
}

int KanaReader::bracketMunicipality(const QString& text, qsizetype at) const {
    const qsizetype n = bracketTailAt(text, at);
    if (region_ == 0 || n < 3)
        return -1;
    // 栄町（三沢）, 新町(野辺地), 役場前[東北町]: the municipality of the
    // route's prefecture the bracket names, with or without its 市, 町 or 村.
    const QString inside = text.mid(at + 1, n - 2).trimmed();
    const Municipalities& m = townIndex().municipalities;
    const MunicipalityList& list = municipalityList();
    int found = -1;
    for (const QString& name : {inside, inside + u'市', inside + u'町', inside + u'村'}) {
        const auto [from, to] = list.codesOf(name);
        for (size_t k = from; k < to; ++k) {
            const quint32 code = list.codes[k];
            const auto number = m.numbers.constFind(code);
            if (static_cast<int>(code / 1000) != region_ || number == m.numbers.cend())
                continue;
            if (found >= 0 && found != *number)
                return -1; // two of that prefecture so named
            found = *number;
        }
    }
    return found;
}

std::vector<KanaReader::Segment> KanaReader::segmentsIn(int municipality, const QString& text) {
    if (municipality < 0)
        return segments(text);
    std::vector<quint16> route = municipalities_;
    const bool machi = streetMachi_;
    const Street street = municipalStreet_;
    setMunicipalities({static_cast<quint16>(municipality)});
    std::vector<Segment> out = segments(text);
    municipalities_ = std::move(route);
    streetMachi_ = machi;
    municipalStreet_ = street;
    return out;
}

QList<quint32> KanaReader::routeMunicipalities() const {
    QList<quint32> codes;
    for (quint16 k : municipalities_)
        codes.push_back(townIndex().municipalities.codes[k]);
    std::sort(codes.begin(), codes.end());
    return codes;
}

void KanaReader::setRouteStops(const QStringList& stops) {
    stops_.clear();
    stopsByFirst_.clear();
    stopMunicipalities_.clear();
    for (const QString& raw : stops) {
        QString s = raw.normalized(QString::NormalizationForm_KC).trimmed();
        // 市役所入口[渋川市]: the bracket is for the eye, in a text as in the name.
        s.truncate(bracketTailStart(s));
        if (s.size() >= 2 && std::any_of(s.begin(), s.end(), isKanji))
            stops_.push_back(std::move(s));
    }
    std::sort(stops_.begin(), stops_.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    stops_.erase(std::unique(stops_.begin(), stops_.end()), stops_.end());
    for (size_t k = 0; k < stops_.size(); ++k)
        stopsByFirst_[stops_[k].front()].push_back(k);
    setRouteNames(stops);
    // A stop whose bracket names its municipality (栄町（三沢）) is read in
    // running text as that municipality reads it, as the review reads it,
    // unless another stop of the same name lies elsewhere or names none.
    for (const QString& raw : stops) {
        const QString s = raw.normalized(QString::NormalizationForm_KC).trimmed();
        const qsizetype cut = bracketTailStart(s);
        const int m = cut < s.size() ? bracketMunicipality(s, cut) : -1;
        const QString stop = s.left(cut);
        const auto it = stopMunicipalities_.constFind(stop);
        stopMunicipalities_.insert(stop, it == stopMunicipalities_.cend() || *it == m ? m : -1);
    }
}

qsizetype KanaReader::stopAt(const QString& text, qsizetype i) const {
    // A whole name only: 市場 is no stop inside 新市場 nor 市場通り.
    if (i > 0 && isKanji(text[i - 1]))
        return 0;
    const auto it = stopsByFirst_.constFind(text[i]);
    if (it == stopsByFirst_.cend())
        return 0;
    for (size_t k : *it) {
        const QString& stop = stops_[k];
        const qsizetype end = i + stop.size();
        if (QStringView(text).mid(i, stop.size()) == stop &&
            (end == text.size() || !isKanji(text[end])))
            return stop.size();
    }
    return 0;
}

std::optional<KanaReader::Match> KanaReader::regionalAt(const QString& text, qsizetype i,
                                                        bool* ownMunicipality) {
    if (region_ == 0)
        return std::nullopt;
    const TownIndex& towns = townIndex();
    const Prefectures here = Prefectures{1} << (region_ - 1);
    for (qsizetype n = std::min(towns.longestRegional, text.size() - i); n >= 2; --n) {
        const QString name = text.mid(i, n);
        const auto it = towns.regional.constFind(name);
        if (it == towns.regional.cend())
            continue;
        const RegionalReading* only = nullptr;
        int found = 0;
        for (const RegionalReading& r : *it) {
            if (r.where & here) {
                only = &r;
                ++found;
            }
        }
        // The route's own municipalities first: 市場 is しじょう in Okayama
        // city and いちば elsewhere in Okayama.
        const RegionalReading* local = readingIn(*it, towns.municipalities, municipalities_);
        if (local) {
            only = local;
            found = 1;
        }
        // Read two ways even there (中島 なかじま, なかしま): no evidence.
        if (found != 1)
            continue;
        if (splitsAWord(text, i, n) != Split::No)
            continue;
        if (!nameMode_ && wordKind(name) == WordKind::Common)
            continue;
        if (ownMunicipality)
            *ownMunicipality = local != nullptr;
        return Match{name, only->kana, Source::Gazetteer};
    }
    return std::nullopt;
}

void KanaReader::note(Source s) {
    if (trace_ && (!*trace_ || static_cast<int>(s) > static_cast<int>(**trace_)))
        *trace_ = s;
}

QString KanaReader::sourceName(Source source) {
    switch (source) {
    case Source::Route:
        return QStringLiteral("route");
    case Source::Words:
        return QStringLiteral("words");
    case Source::Gazetteer:
        return QStringLiteral("gazetteer");
    case Source::Dictionary:
        return QStringLiteral("dictionary");
    case Source::Guess:
        break;
    }
    return QStringLiteral("guess");
}

KanaReader::NameReading KanaReader::nameReading(const QString& name) {
    std::optional<Source> weakest;
    trace_ = &weakest;
    nameMode_ = true;
    NameReading r;
    // 栄町（三沢） is read as Misawa reads it, さかえちょう, and 栄町（八戸）
    // as Hachinohe does, さかえまち, wherever the route's other stops lie.
    const QString text = name.normalized(QString::NormalizationForm_KC).trimmed();
    const qsizetype cut = bracketTailStart(text);
    const int municipality = cut < text.size() ? bracketMunicipality(text, cut) : -1;
    if (const auto published = publishedReading(text.left(cut))) {
        r.kana = *published;
        weakest = Source::Gazetteer;
    } else {
        for (const Segment& s : segmentsIn(municipality, name))
            r.kana += s.text;
    }
    nameMode_ = false;
    trace_ = nullptr;
    r.source = weakest.value_or(Source::Dictionary);
    return r;
}

std::optional<QString> KanaReader::publishedReading(const QString& stop) {
    if (region_ == 0)
        return std::nullopt;
    // The route's and the user's words come first, also for a part of a name.
    static const std::vector<size_t> none;
    for (qsizetype i = 0; i < stop.size(); ++i) {
        const auto w = byFirst_.constFind(stop[i]);
        for (size_t k : w == byFirst_.cend() ? none : *w)
            if (wordSources_[k] != Source::Dictionary &&
                QStringView(stop).mid(i, words_[k].first.size()) == words_[k].first)
                return std::nullopt;
    }
    // A town of the route's own municipalities is that town, as it is read
    // there: the operators' 昭和町 may lie in another city of the prefecture.
    bool own = false;
    if (const auto town = regionalAt(stop, 0, &own); town && own && town->word == stop)
        return std::nullopt;
    const auto r = StopReadings::builtIn().find(stop, region_);
    return r ? std::optional<QString>(r->kana) : std::nullopt;
}

KanaReader::Split KanaReader::splitsAWord(const QString& text, qsizetype at, qsizetype length) {
    const QByteArray utf8 = text.mid(at, length + 8).toUtf8();
    qsizetype pos = 0;
    for (const mecab_node_t* node =
             mecab_sparse_tonode2(mecab_, utf8.constData(), static_cast<size_t>(utf8.size()));
         node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        const qsizetype blank = node->rlength - node->length;
        const qsizetype start =
            pos + QString::fromUtf8(node->surface - blank, static_cast<qsizetype>(blank)).size();
        const qsizetype end = start + QString::fromUtf8(node->surface, node->length).size();
        if (start < length - 1 && end > length)
            return Split::Crosses;
        if (start == length - 1 && end > length)
            return Split::SuffixRunsOn;
        if (start >= length)
            break;
        pos = end;
    }
    return Split::No;
}

std::optional<KanaReader::Match> KanaReader::longestAt(const QString& text, qsizetype i) {
    static const std::vector<size_t> none;
    std::optional<Match> best;
    const auto w = byFirst_.constFind(text[i]);
    for (size_t k : w == byFirst_.cend() ? none : *w)
        if (QStringView(text).mid(i, words_[k].first.size()) == words_[k].first) {
            best = Match{words_[k].first, words_[k].second, wordSources_[k]};
            break;
        }
    // The route's and the user's own words are never overridden.
    if (best && (best->source == Source::Route || best->source == Source::Words))
        return best;
    // A municipality only where a name can begin: not inside a word of kanji,
    // but after a prefecture or a district (新潟県五泉市).
    const bool nameStart =
        i == 0 || !isKanji(text[i - 1]) || QStringView(u"都道府県郡市").contains(text[i - 1]);
    const std::optional<Match> word = best;
    if (nameStart)
        matchMunicipality(text, i, best);
    if (placeStart(text, i, true))
        matchTown(text, i, best);
    // A municipality's name without its 市 only where no town has the name.
    if (nameStart && !best)
        matchMunicipalityStem(text, i, best);
    // 西中学校: the town 西中 would cut the school in two.
    if (best && best->source == Source::Gazetteer && cutsABuiltInWord(text, i, best->word.size()))
        best = word;
    return best;
}

bool KanaReader::cutsABuiltInWord(const QString& text, qsizetype at, qsizetype length) const {
    for (qsizetype p = at + 1; p < at + length; ++p) {
        const auto w = byFirst_.constFind(text[p]);
        if (w == byFirst_.cend())
            continue;
        for (size_t k : *w) {
            const QString& word = words_[k].first;
            if (p + word.size() > at + length && QStringView(text).mid(p, word.size()) == word)
                return true;
        }
    }
    return false;
}

void KanaReader::matchTown(const QString& text, qsizetype i, std::optional<Match>& best) {
    static const std::vector<size_t> none;
    // A town of the route's own municipality before a municipality of the
    // same name elsewhere: 昭和町 of Tsuyama, しょうわまち, is no town of
    // Yamanashi.
    bool own = false;
    if (auto local = regionalAt(text, i, &own);
        local && (!best || local->word.size() > best->word.size() ||
                  (own && local->word.size() == best->word.size())))
        best = std::move(local);
    const PlaceIndex& towns = townIndex().unique;
    const std::optional<Match> before = best;
    matchPlaceList(towns.names, towns.byFirst, text, i, best);
    // 能代 is a town of Niigata (のうだい) and a city of Akita (のしろし): on a
    // route known to lie in a prefecture that has no town of the name, the
    // municipality's name comes before the town of another place.
    if (region_ != 0 && best && (!before || best->word != before->word)) {
        const auto it = townIndex().regional.constFind(best->word);
        Prefectures where = 0;
        if (it != townIndex().regional.cend())
            for (const RegionalReading& r : *it)
                where |= r.where;
        std::optional<Match> city = before;
        if (!((where >> (region_ - 1)) & 1))
            matchMunicipalityStem(text, i, city);
        if (city && (!before || city->word != before->word) &&
            city->word.size() >= best->word.size())
            best = city;
    }
    if (best && best->source == Source::Gazetteer)
        streetOfElsewhere(*best);
    // 新田 (しんでん, にった), 中島 (なかじま, なかしま): whatever is read for
    // a town name of several readings is a guess.
    if (!nameMode_)
        return;
    const PlaceIndex& several = townIndex().ambiguous;
    const auto a = several.byFirst.constFind(text[i]);
    for (size_t k : a == several.byFirst.cend() ? none : *a) {
        const QString& name = several.names[k].first;
        if (best && name.size() <= best->word.size())
            break;
        if (QStringView(text).mid(i, name.size()) == name &&
            splitsAWord(text, i, name.size()) == Split::No) {
            note(Source::Guess);
            break;
        }
    }
}

void KanaReader::matchMunicipality(const QString& text, qsizetype i, std::optional<Match>& best) {
    static const std::vector<size_t> none;
    const auto p = placesByFirst_.constFind(text[i]);
    for (size_t k : p == placesByFirst_.cend() ? none : *p) {
        auto [name, kana] = places_[k];
        if (QStringView(text).mid(i, name.size()) != name)
            continue;
        // 川島町 on a route in Kyoto: a town or village of another prefecture
        // is a street of the route's own, its 町 read as the route's streets.
        if (region_ != 0 && (name.back() == u'町' || name.back() == u'村')) {
            const Prefectures where = municipalityList().prefecturesOf(name);
            if (where != 0 && !((where >> (region_ - 1)) & 1))
                continue;
        }
        const Split split = splitsAWord(text, i, name.size());
        // 東村 in 東村山駅: the dictionary knows the longer name.
        if (split == Split::Crosses)
            continue;
        // 豊前市立図書館: 市立 is a word of its own; 市 and 区 read the same in
        // it, so the name stops before them (町 and 村 do not: 美浜町役場).
        if (split == Split::SuffixRunsOn) {
            const QChar suffix = name.back();
            const QString sound = suffix == u'市'   ? QStringLiteral("し")
                                  : suffix == u'区' ? QStringLiteral("く")
                                                    : QString();
            if (!sound.isEmpty() && kana.endsWith(sound)) {
                name.chop(1);
                kana.chop(sound.size());
            }
        }
        if (!best || name.size() > best->word.size())
            best = Match{name, kana, Source::Gazetteer};
        break;
    }
}

namespace {

// The municipalities without their 市, 町 or 村, as stop names carry them
// (能代駅前, 平取病院前), where only one municipality has that name.
const PlaceIndex& municipalityStems() {
    static const PlaceIndex index = [] {
        QHash<QString, QStringList> readings;
        QSet<QString> whole;
        for (const auto& [name, kana] : KanaReader::gazetteer()) {
            whole.insert(name);
            const QChar suffix = name.back();
            const QStringList sounds =
                suffix == u'市'   ? QStringList{QStringLiteral("し")}
                : suffix == u'町' ? QStringList{QStringLiteral("ちょう"), QStringLiteral("まち")}
                : suffix == u'村' ? QStringList{QStringLiteral("むら"), QStringLiteral("そん")}
                                  : QStringList{};
            if (name.size() < 3 || name.contains(u'郡') || name.contains(u'区'))
                continue;
            for (const QString& sound : sounds) {
                if (kana.endsWith(sound) && kana.size() > sound.size()) {
                    readings[name.chopped(1)] << kana.chopped(sound.size());
                    break;
                }
            }
        }
        KanaReader::Words stems;
        for (auto it = readings.cbegin(); it != readings.cend(); ++it) {
            QStringList kana = it.value();
            kana.removeDuplicates();
            if (kana.size() == 1 && !whole.contains(it.key()))
                stems.emplace_back(it.key(), kana.front());
        }
        return PlaceIndex(std::move(stems));
    }();
    return index;
}

} // namespace

void KanaReader::matchMunicipalityStem(const QString& text, qsizetype i,
                                       std::optional<Match>& best) {
    const PlaceIndex& stems = municipalityStems();
    matchPlaceList(stems.names, stems.byFirst, text, i, best);
}

void KanaReader::matchPlaceList(const Words& names,
                                const QHash<QChar, std::vector<size_t>>& byFirst,
                                const QString& text, qsizetype i, std::optional<Match>& best) {
    const auto p = byFirst.constFind(text[i]);
    if (p == byFirst.cend())
        return;
    for (size_t k : *p) {
        const auto& [name, kana] = names[k];
        if (best && name.size() <= best->word.size())
            break;
        if (QStringView(text).mid(i, name.size()) != name)
            continue;
        // 東川 in 東川原, 高屋 in 高屋敷: the dictionary knows the longer word.
        if (splitsAWord(text, i, name.size()) != Split::No)
            continue;
        // 市場 in an announcement is the market, not the town of that name;
        // and where the dictionary knows the name as a place (神谷 かみや),
        // its reading is as good as one of the towns of that name.
        const WordKind kind = wordKind(name);
        if (kind == WordKind::Place || (!nameMode_ && kind == WordKind::Common))
            continue;
        best = Match{name, kana, Source::Gazetteer};
        return;
    }
}

KanaReader::WordKind KanaReader::wordKind(const QString& word) {
    const QByteArray utf8 = word.toUtf8();
    int nodes = 0;
    WordKind kind = WordKind::Other;
    for (const mecab_node_t* node =
             mecab_sparse_tonode2(mecab_, utf8.constData(), static_cast<size_t>(utf8.size()));
         node; node = node->next) {
        if (node->stat != MECAB_NOR_NODE && node->stat != MECAB_UNK_NODE)
            continue;
        ++nodes;
        const QStringList f = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        if (node->stat != MECAB_NOR_NODE)
            kind = WordKind::Other;
        else if (f.value(0) == u"名詞" && f.value(1) == u"固有名詞" && f.value(2) == u"地域")
            kind = WordKind::Place;
        else if (f.value(0) != u"名詞" || (f.value(1) != u"固有名詞" && f.value(1) != u"接尾"))
            kind = WordKind::Common;
        else
            kind = WordKind::Other;
    }
    return nodes == 1 ? kind : WordKind::Other;
}

bool KanaReader::headedWordAt(const QString& text, qsizetype* length) {
    const QByteArray utf8 = text.left(12).toUtf8();
    for (const mecab_node_t* node =
             mecab_sparse_tonode2(mecab_, utf8.constData(), static_cast<size_t>(utf8.size()));
         node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE)
            continue;
        if (node->stat != MECAB_NOR_NODE)
            return false;
        const QString surface = QString::fromUtf8(node->surface, node->length);
        const QStringList f = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        *length = surface.size();
        // 高前 of 東高前 is a school's front, no name.
        return allKanji(surface) && !surface.endsWith(u'前') && f.value(0) == u"名詞" &&
               (f.value(1) == u"一般" || f.value(1) == u"固有名詞");
    }
    return false;
}

qsizetype KanaReader::properNounAt(const QString& text, qsizetype i) {
    const QByteArray utf8 = text.mid(i, 12).toUtf8();
    for (const mecab_node_t* node =
             mecab_sparse_tonode2(mecab_, utf8.constData(), static_cast<size_t>(utf8.size()));
         node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE)
            continue;
        if (node->stat != MECAB_NOR_NODE || node->rlength != node->length)
            return 0;
        const QStringList f = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        return f.value(1) == u"固有名詞" ? QString::fromUtf8(node->surface, node->length).size()
                                         : 0;
    }
    return 0;
}

std::unique_ptr<KanaReader> KanaReader::create(const QString& mecabArgs, QString* error,
                                               const QString& userWordsPath) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    QString args = mecabArgs;
    if (args.isEmpty()) {
        const QString dir = QString::fromLatin1(kIpadicDir);
        if (!QFile::exists(dir + QStringLiteral("/sys.dic")))
            return fail(QStringLiteral("MeCab's IPA dictionary in UTF-8 is missing from %1 "
                                       "(Debian package mecab-ipadic-utf8)")
                            .arg(dir));
        args = QStringLiteral("-d ") + dir;
    }
    mecab_t* m = mecab_new2(args.toLocal8Bit().constData());
    if (!m) {
        const QString why = QString::fromLocal8Bit(mecab_strerror(nullptr));
        return fail(why.isEmpty() ? QStringLiteral("MeCab or its dictionary cannot be loaded")
                                  : why);
    }
    // Another dictionary (jumandic, unidic) has its pronunciation elsewhere or
    // none: every kanji would pass to the voice unread.
    const mecab_dictionary_info_t* info = mecab_dictionary_info(m);
    bool layout = info && QByteArray(info->charset).toLower().replace('-', "") == "utf8";
    if (layout) {
        const QByteArray probe = QStringLiteral("駅").toUtf8();
        const char* f =
            mecab_sparse_tostr2(m, probe.constData(), static_cast<size_t>(probe.size()));
        const QStringList fields = QString::fromUtf8(f ? f : "")
                                       .section(QLatin1Char('\t'), 1)
                                       .section(QLatin1Char('\n'), 0, 0)
                                       .split(QLatin1Char(','));
        layout = fields.size() > kPronunciationField && fields[kPronunciationField - 1] == u"エキ";
    }
    if (!layout) {
        mecab_destroy(m);
        return fail(QStringLiteral("MeCab's dictionary is not the IPA dictionary in UTF-8"));
    }
    return std::unique_ptr<KanaReader>(new KanaReader(m, readUserWords(userWordsPath)));
}

KanaReader::~KanaReader() {
    mecab_destroy(mecab_);
}

QString KanaReader::toHiragana(const QString& katakana) {
    QString s = katakana;
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        if (u == u'ヶ')
            c = QChar(u'が'); // 星見ヶ原, 霞ヶ関: the voice knows no small ke
        else if (u == u'ヵ')
            c = QChar(u'か');
        else if (u >= 0x30A1 && u <= 0x30F4)
            c = QChar(static_cast<char16_t>(u - 0x60));
    }
    return s;
}

namespace {

// Each kanji's Sino-Japanese reading (萢, made in Japan, has only its own:
// やち), read the first time one is needed.
const QHash<QChar, QString>& kanjiList() {
    static const QHash<QChar, QString> list = [] {
        QHash<QChar, QString> h;
        for (const auto& [k, kana] : readPlaceList(QStringLiteral(":/sound/kanji.tsv")))
            if (k.size() == 1)
                h.insert(k.front(), kana);
        return h;
    }();
    return list;
}

// A given name's word (光 ひかり, 勲 いさお), not a family name's.
bool isGivenName(const Token& t) {
    return t.features.value(2) == u"人名" && t.features.value(3) == u"名";
}

// Whether a reading ending in つ, ち, く or き runs into the kana `next` with
// a small っ (仏 + 所 ぶっしょ, 学 + 校 がっこう).
bool geminates(const QString& before, QChar next) {
    if (before.endsWith(u'つ') || before.endsWith(u'ち'))
        return QStringView(u"かきくけこさしすせそたちつてとはひふへほ").contains(next);
    if (before.endsWith(u'く') || before.endsWith(u'き'))
        return QStringView(u"かきくけこ").contains(next);
    return false;
}

// The dictionary knows some compounds only kanji by kanji, each as a word of
// its own, often a given name: 寿光園 is 寿 ことぶき + 光 ひかり + 園, 建勲神社
// 建 たて + 勲 いさお. A run of such one-kanji words is a Sino-Japanese
// compound, read by sound: where it stands before a word that ends an
// institution's name (園, 院, 館, 寺 …) and is two or more of them or holds a
// given name (a given name's reading is never a kanji's inside a word), or
// where it ends in a given name. A run of plain words before a place's end
// (牛坂) keeps its own readings.
void readCompoundsBySound(std::vector<Token>& t) {
    static const QString institutions = QStringLiteral("園苑院館会校寺堂宮荘閣殿所電社");
    static const QString tails = QStringLiteral("前後口上下中東西南北橋町村通道台駅線丁区内外");
    auto single = [](const Token& tok) {
        return tok.surface.size() == 1 && isKanji(tok.surface.front()) && isNoun(tok) &&
               !tok.kana.isEmpty();
    };
    for (size_t k = 0; k < t.size();) {
        if (!single(t[k])) {
            ++k;
            continue;
        }
        // The run ends before a name's tail (前, 口, 東 …) and at the
        // institution that ends it (光華苑, 神光院前), or before a word that
        // starts with one (寺前).
        size_t end = k;
        while (end < t.size() && single(t[end]) && !tails.contains(t[end].surface.front()) &&
               !institutions.contains(t[end].surface.front()))
            ++end;
        const bool institution = end < t.size() && !t[end].surface.isEmpty() &&
                                 institutions.contains(t[end].surface.front());
        // Before an institution any given name tells; with none after it, only
        // a run that ends in one (建勲, 甲洋): a place's own first word may be
        // one (豊瀬 とよせ).
        const auto from = t.begin() + static_cast<qsizetype>(k);
        const auto to = t.begin() + static_cast<qsizetype>(end);
        const bool givenName =
            end > k && (institution ? std::any_of(from, to, isGivenName) : isGivenName(t[end - 1]));
        const size_t n = end - k;
        if ((n >= 2 && (givenName || institution)) || (n == 1 && givenName && institution)) {
            for (size_t j = k; j < end; ++j) {
                const QString sound = kanjiList().value(t[j].surface.front());
                if (!sound.isEmpty())
                    t[j].kana = sound;
            }
            // The sound change inside the run, and into the institution after it.
            for (size_t j = k; j + 1 < (institution ? end + 1 : end); ++j)
                if (!t[j + 1].kana.isEmpty() && geminates(t[j].kana, t[j + 1].kana.front()))
                    t[j].kana = t[j].kana.chopped(1) + u'っ';
        }
        k = std::max(end, k + 1);
    }
}

} // namespace

QString KanaReader::kanjiReading(QChar kanji) {
    if (const auto it = kanjiCache_.constFind(kanji); it != kanjiCache_.cend())
        return *it;
    // The dictionary's best reading of the character alone: what its entry
    // as a one-character word says.
    const QByteArray utf8 = QString(kanji).toUtf8();
    QString kana;
    for (const mecab_node_t* node =
             mecab_sparse_tonode2(mecab_, utf8.constData(), static_cast<size_t>(utf8.size()));
         node; node = node->next) {
        if (node->stat != MECAB_NOR_NODE)
            continue;
        const QStringList f = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        if (f.size() > kPronunciationField && f[kPronunciationField] != u"*")
            kana += toHiragana(f[kPronunciationField]);
    }
    // 萢, 鞆: a kanji the dictionary knows only inside words it holds is read
    // as the kanji list says rather than left out.
    if (kana.isEmpty())
        kana = kanjiList().value(kanji);
    kanjiCache_.insert(kanji, kana);
    return kana;
}

QString KanaReader::unknownReading(const QString& surface) {
    // A word the dictionary cannot read (頸城): character by character, since
    // a kanji given to the voice comes out as "Chinese letter". A kanji
    // neither the dictionary nor the kanji list can read is left out.
    QString out;
    QString last;
    for (qsizetype i = 0; i < surface.size(); ++i) {
        const QChar c = surface[i];
        if (c == u'々') {
            out += last; // the caller repeats a kanji of the word before
        } else if (c.isHighSurrogate() || c.isLowSurrogate()) {
            last.clear();
        } else if (isKanji(c)) {
            last = kanjiReading(c);
            out += last;
        } else {
            out += toHiragana(QString(c));
        }
    }
    return out;
}

QString KanaReader::mecabReading(const QString& text, bool afterName) {
    if (text.isEmpty())
        return {};
    // MeCab builds a lattice of the whole input at once: a long text costs
    // memory many times its size, and past about two million characters it
    // gives nothing back. Long texts go in pieces, cut after a punctuation
    // mark or blank where there is one, so that few words are split.
    if (text.size() > kMecabPiece) {
        QString out;
        for (qsizetype at = 0; at < text.size();) {
            qsizetype n = std::min(kMecabPiece, text.size() - at);
            if (at + n < text.size()) {
                qsizetype cut = n;
                while (cut > n / 2 && !isPieceEnd(text[at + cut - 1]))
                    --cut;
                n = cut > n / 2 ? cut : n;
                if (text[at + n - 1].isHighSurrogate())
                    --n;
            }
            out += mecabReading(text.mid(at, n), afterName && at == 0);
            at += n;
        }
        return out;
    }
    const QByteArray utf8 = text.toUtf8();
    std::vector<Token> tokens;
    for (const mecab_node_t* node =
             mecab_sparse_tonode2(mecab_, utf8.constData(), static_cast<size_t>(utf8.size()));
         node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        Token t;
        t.surface = QString::fromUtf8(node->surface, node->length);
        t.features = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        // MeCab drops blanks; words must stay apart.
        t.blankBefore = node->rlength > node->length;
        if (t.features.size() > kPronunciationField && t.features[kPronunciationField] != u"*")
            t.kana = toHiragana(
                spelling(t.features[kPronunciationField], t.features.value(kReadingField)));
        // A word the dictionary does not hold is read from its kanji alone.
        note(node->stat == MECAB_UNK_NODE &&
                     std::any_of(t.surface.begin(), t.surface.end(), isKanji)
                 ? Source::Guess
                 : Source::Dictionary);
        tokens.push_back(std::move(t));
    }
    // 高屋上 parses as 高 + 屋上 (a roof): a stop name's last 上, 下 or 中 is
    // its tail, unless the dictionary holds the word as a name (山下, 木下).
    if (nameMode_ && tokens.size() >= 1 && text.size() >= 3) {
        const Token& end = tokens.back();
        const QChar c = end.surface.back();
        if (end.surface.size() >= 2 && QStringView(u"上下中").contains(c) &&
            end.features.value(0) == u"名詞" && end.features.value(1) == u"一般" &&
            std::all_of(tokens.begin(), tokens.end(), [](const Token& t) {
                return allKanji(t.surface) || t.features.value(0) == u"名詞";
            }))
            return mecabReading(text.chopped(1), afterName) + partKana(c);
    }
    // 北千歳, 東天間: a direction before a name the dictionary knows alone,
    // which it then parses across (北 千 歳, 東天 間). The head is read by
    // itself and the name as the word it is, unless the dictionary holds the
    // whole as a name of its own (北上, 東雲).
    if (nameMode_ && !afterName && text.size() >= 3 && QStringView(u"東西南北").contains(text[0]) &&
        !tokens.empty() && tokens[0].features.value(1) != u"固有名詞" &&
        tokens[0].surface.size() <= 2) {
        qsizetype wordEnd = 0;
        if (headedWordAt(text.mid(1), &wordEnd) && wordEnd >= 2) {
            qsizetype at = 0;
            bool aligned = false;
            for (const Token& t : tokens) {
                if (at == 1 && t.surface.size() == wordEnd)
                    aligned = true;
                at += t.surface.size();
            }
            if (!aligned) {
                return directionKana(text[0]) + mecabReading(text.mid(1), false);
            }
        }
    }
    // Only now: reading a kanji alone parses again, which reuses the nodes above.
    for (size_t k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        if (t.kana.isEmpty() || t.kana.contains(u'々')) {
            if (std::any_of(t.surface.begin(), t.surface.end(), isKanji))
                note(Source::Guess);
            t.kana = unknownReading(t.surface);
        }
        // A repeat mark the dictionary left on its own repeats the kanji before it.
        if (t.surface.startsWith(u'々') && k > 0 && isKanji(tokens[k - 1].surface.back()))
            t.kana.prepend(kanjiReading(tokens[k - 1].surface.back()));
    }
    if (nameMode_)
        readCompoundsBySound(tokens);
    mendNameTails(tokens, afterName, nameMode_, streetMachi_, regionalTails_);
    mendTokens(tokens);
    QString out;
    for (const Token& t : tokens) {
        if (t.blankBefore)
            out += QLatin1Char(' ');
        out += t.kana;
    }
    return out;
}

std::vector<KanaReader::Segment> KanaReader::segments(const QString& input) {
    const QString text = input.normalized(QString::NormalizationForm_KC);
    std::vector<Segment> segs;
    QString out;
    QString plain;
    // Whether the plain text goes on from a place or a street number, whose
    // tails (上, 下) it may start with.
    bool afterName = false;
    bool plainAfterName = false;
    auto flushPlain = [&] {
        out += mecabReading(plain, plainAfterName);
        plain.clear();
    };
    auto read = [&](const QString& kana, bool name) {
        flushPlain();
        out += kana;
        afterName = name;
    };
    qsizetype i = 0;
    while (i < text.size()) {
        if (const qsizetype n = bracketTailAt(text, i); n > 0) {
            flushPlain();
            i += n;
            afterName = false;
            continue;
        }
        // One of the route's stops inside an announcement is read as the
        // stop name it is, as the review reads it.
        if (const qsizetype n = nameMode_ ? 0 : stopAt(text, i); n > 0) {
            const QString stop = text.mid(i, n);
            if (const auto published = publishedReading(stop)) {
                read(*published, true);
                i += n;
                continue;
            }
            int municipality = i + n < text.size() ? bracketMunicipality(text, i + n) : -1;
            if (municipality < 0)
                municipality = stopMunicipalities_.value(stop, -1);
            nameMode_ = true;
            const std::vector<Segment> name = segmentsIn(municipality, stop);
            nameMode_ = false;
            if (std::none_of(name.begin(), name.end(),
                             [](const Segment& s) { return s.english; })) {
                flushPlain();
                for (const Segment& s : name)
                    out += s.text;
                afterName = true;
                i += n;
                continue;
            }
        }
        if (const auto word = longestAt(text, i)) {
            // 上新田, 下八橋: a head before a town name is かみ or しも, not the
            // うえ and した the dictionary gives the character alone.
            if (nameMode_ && out.isEmpty() && (plain == u"上" || plain == u"下")) {
                out += partKana(plain.front());
                plain.clear();
            }
            // A name's tails may follow any word but the phrases of announcements.
            read(word->kana, std::none_of(word->word.begin(), word->word.end(), isHiragana));
            i += word->word.size();
            note(word->source);
            continue;
        }
        if (const qsizetype n = LatinReading::englishPhraseAt(text, i); n > 0) {
            flushPlain();
            if (!out.isEmpty())
                segs.push_back({out, false});
            out.clear();
            segs.push_back({text.mid(i, n), true});
            i += n;
            afterName = false;
            continue;
        }
        if (const qsizetype n = LatinReading::wordAt(text, i); n > 0) {
            const QString word = text.mid(i, n);
            const QString loan = LatinReading::loanWord(word);
            read(loan.isEmpty() ? LatinReading::letterNames(word) : loan, false);
            i += n;
            continue;
        }
        qsizetype kanjiLen = 0;
        const QString kanji = NumberReading::kanjiNumeralAt(text, i, &kanjiLen);
        // 六本木 and 三本木 are names, not six trees.
        const qsizetype properLen = kanjiLen > 0 ? properNounAt(text, i) : 0;
        if (kanjiLen > 0 && properLen > kanjiLen) {
            if (plain.isEmpty())
                plainAfterName = afterName;
            plain += text.mid(i, properLen);
            i += properLen;
            afterName = false;
            continue;
        }
        if (kanjiLen > 0) {
            // Read with the counter after it: 三百円 as 300円.
            const QString asDigits = kanji + text.mid(i + kanjiLen, 4);
            qsizetype len = 0;
            const QString number = NumberReading::readAt(asDigits, 0, &len);
            const qsizetype used = kanjiLen + std::max<qsizetype>(0, len - kanji.size());
            // 二中前, 一小前: a school by its number is a name, whose tails follow.
            const bool school = nameMode_ && i + used < text.size() &&
                                QStringView(u"中高小").contains(text[i + used]);
            read(number, school || text.mid(i, used).endsWith(u"丁目") ||
                             text.mid(i, used).endsWith(u'番'));
            i += used;
            continue;
        }
        qsizetype len = 0;
        const QString number = NumberReading::readAt(text, i, &len);
        if (len > 0) {
            read(number, text.mid(i, len).endsWith(u"丁目") || text.mid(i, len).endsWith(u'番'));
            i += len;
            continue;
        }
        if (plain.isEmpty())
            plainAfterName = afterName;
        plain += text[i++];
        afterName = false;
    }
    flushPlain();
    if (!out.isEmpty())
        segs.push_back({out, false});
    return segs;
}

QString KanaReader::reading(const QString& text) {
    QString out;
    for (const Segment& s : segments(text))
        out += s.text;
    return out;
}

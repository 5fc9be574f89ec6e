#include "sound/NameRules.h"

#include "sound/GazetteerData.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>

using namespace Reading;

void mendNameTails(std::vector<Token>& t, const NameContext& context) {
    const bool afterName = context.afterName;
    const bool stopName = context.stopName;
    const bool streetMachi = context.streetMachi;
    static const QHash<QChar, QString> none;
    const QHash<QChar, QString>& tails = context.tails ? *context.tails : none;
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

std::optional<NameSplit> splitName(const QString& text, const std::vector<Token>& tokens,
                                   bool afterName, MecabReading& mecab) {
    // 高屋上 parses as 高 + 屋上 (a roof): a stop name's last 上, 下 or 中 is
    // its tail, unless the dictionary holds the word as a name (山下, 木下).
    if (tokens.size() >= 1 && text.size() >= 3) {
        const Token& end = tokens.back();
        const QChar c = end.surface.back();
        if (end.surface.size() >= 2 && QStringView(u"上下中").contains(c) &&
            end.features.value(0) == u"名詞" && end.features.value(1) == u"一般" &&
            std::all_of(tokens.begin(), tokens.end(), [](const Token& t) {
                return allKanji(t.surface) || t.features.value(0) == u"名詞";
            }))
            return NameSplit{{}, text.chopped(1), afterName, partKana(c)};
    }
    // 北千歳, 東天間: a direction before a name the dictionary knows alone,
    // which it then parses across (北 千 歳, 東天 間). The head is read by
    // itself and the name as the word it is, unless the dictionary holds the
    // whole as a name of its own (北上, 東雲).
    if (!afterName && text.size() >= 3 && QStringView(u"東西南北").contains(text[0]) &&
        !tokens.empty() && tokens[0].features.value(1) != u"固有名詞" &&
        tokens[0].surface.size() <= 2) {
        qsizetype wordEnd = 0;
        if (mecab.headedWordAt(text.mid(1), &wordEnd) && wordEnd >= 2) {
            qsizetype at = 0;
            bool aligned = false;
            for (const Token& t : tokens) {
                if (at == 1 && t.surface.size() == wordEnd)
                    aligned = true;
                at += t.surface.size();
            }
            if (!aligned)
                return NameSplit{directionKana(text[0]), text.mid(1), false, {}};
        }
    }
    return std::nullopt;
}

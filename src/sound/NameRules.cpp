#include "sound/NameRules.h"

#include "sound/GazetteerData.h"
#include "sound/WordList.h"

#include <QStringView>

#include <algorithm>

using namespace Reading;

namespace {

using Kind = NameRule::Kind;
using Scope = NameRule::Scope;

bool isOneOf(const QString& s, std::initializer_list<const char16_t*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char16_t* w) { return s == w; });
}

// The heads' kana: a direction, and 上 下 中 as parts of a place.
QString partOf(const WordAt& w) {
    return partKana(w.s().front());
}

// The table. A new rule goes where it is first asked among the rows of its
// kind: a word's rows are tried in order and the first that applies mends
// it, so a narrower rule stands before a wider one of the same word.
std::vector<NameRule> makeRules() {
    return {
        // Heads.
        {Kind::Head,
         Scope::StopName,
         "head before a name",
         u"上|下",
         [](const WordAt& w) { return w.nameStart(); },
         partOf,
         nullptr,
         {{"上中山", "かみなかやま"},
          {"下八橋", "しもやばせ", "上北手荒巻 一番堰前 七曲岱入口 上北手猿田"}}},

        // Whole names.
        {Kind::Split,
         Scope::AnyText,
         "word kept whole",
         u"…",
         nullptr,
         nullptr,
         [](const SplitAt& at) -> std::optional<NameSplit> {
             // Where MeCab's words end, to see whether one ends inside a word
             // of the list.
             std::vector<qsizetype> ends;
             qsizetype pos = 0;
             for (const Token& t : at.tokens) {
                 pos = at.text.indexOf(t.surface, pos);
                 if (pos < 0)
                     return std::nullopt;
                 pos += t.surface.size();
                 ends.push_back(pos);
             }
             for (const auto& [word, kana] : keptWholeWords()) {
                 for (qsizetype a = at.text.indexOf(word); a >= 0;
                      a = at.text.indexOf(word, a + 1)) {
                     const qsizetype b = a + word.size();
                     if (std::any_of(ends.begin(), ends.end(),
                                     [&](qsizetype end) { return end > a && end < b; }))
                         return NameSplit{at.text.left(a), kana, at.text.mid(b), true};
                 }
             }
             return std::nullopt;
         },
         {{"大学会館前", "だいがくかいかんまえ"}, {"すずかけ地蔵尊", "すずかけじぞうそん"}}},
        {Kind::Split,
         Scope::StopName,
         "last part of a name",
         u"…上|…下|…中",
         nullptr,
         nullptr,
         [](const SplitAt& at) -> std::optional<NameSplit> {
             // 高屋上 parses as 高 + 屋上 (a roof): a stop name's last 上, 下 or
             // 中 is its tail, unless the dictionary holds the word as a name
             // (山下, 木下).
             if (at.tokens.empty() || at.text.size() < 3)
                 return std::nullopt;
             const Token& end = at.tokens.back();
             if (end.surface.size() < 2 || !QStringView(u"上下中").contains(end.surface.back()) ||
                 end.features.value(0) != u"名詞" || end.features.value(1) != u"一般" ||
                 !std::all_of(at.tokens.begin(), at.tokens.end(), [](const Token& t) {
                     return allKanji(t.surface) || t.features.value(0) == u"名詞";
                 }))
                 return std::nullopt;
             return NameSplit{at.text.chopped(1), partKana(end.surface.back()), {}, false};
         },
         {{"高屋上", "たかやかみ"}}},
        {Kind::Split,
         Scope::StopName,
         "direction apart",
         u"東…|西…|南…|北…",
         nullptr,
         nullptr,
         [](const SplitAt& at) -> std::optional<NameSplit> {
             // 北千歳, 東天間: a direction before a name the dictionary knows
             // alone, which it then parses across (北 千 歳, 東天 間). The head
             // is read by itself and the name as the word it is, unless the
             // dictionary holds the whole as a name of its own (北上, 東雲).
             if (at.afterName || at.text.size() < 3 ||
                 !QStringView(u"東西南北").contains(at.text[0]) || at.tokens.empty() ||
                 at.tokens[0].features.value(1) == u"固有名詞" || at.tokens[0].surface.size() > 2)
                 return std::nullopt;
             qsizetype wordEnd = 0;
             if (!at.mecab.headedWordAt(at.text.mid(1), &wordEnd) || wordEnd < 2)
                 return std::nullopt;
             qsizetype pos = 0;
             for (const Token& t : at.tokens) {
                 if (pos == 1 && t.surface.size() == wordEnd)
                     return std::nullopt; // the dictionary reads the name apart itself
                 pos += t.surface.size();
             }
             return NameSplit{{}, directionKana(at.text[0]), at.text.mid(1), false};
         },
         {{"西千歳団地", "にしちとせだんち"}, {"南天間", "みなみてんま"}}},

        // Words.
        {Kind::Word,
         Scope::StopName,
         "upper part of a place",
         u"上|下",
         [](const WordAt& w) {
             // 上稀府: a place the dictionary knows.
             return w.nameStart() && w.next && isPlace(*w.next) &&
                    w.next->features.value(1) == u"固有名詞";
         },
         partOf,
         nullptr,
         {{"上稀府", "かみまれっぷ"}}},
        {Kind::Word,
         Scope::AnyText,
         "bridge",
         u"橋",
         [](const WordAt& w) { return w.afterNoun && w.kana() != u"ばし"; },
         [](const WordAt& w) {
             return endsInNo(w.prev) ? QStringLiteral("はし") : QStringLiteral("ばし");
         },
         nullptr,
         {{"若宮橋", "わかみやばし"}, {"中ノ橋", "なかのはし"}}},
        {Kind::Word,
         Scope::StopName,
         "street",
         u"町",
         [](const WordAt& w) {
             // 八日町 stays a market day's まち.
             return !w.where.streetMachi && w.kana() == u"まち" && w.afterNoun &&
                    (w.tok.features.value(1) == u"接尾" || !w.prev) &&
                    !(w.prev && w.prev->surface.endsWith(u'日'));
         },
         [](const WordAt&) { return QStringLiteral("ちょう"); },
         nullptr,
         {{"みゆき町", "みゆきちょう"}, {"神田町駅前", "かんだちょうえきまえ"}}},
        {Kind::Word,
         Scope::AnyText,
         "part of a place",
         u"上|下|中",
         [](const WordAt& w) { return (w.afterPlace || (w.afterNoun && w.last)) && w.tail; },
         [](const WordAt& w) {
             // After a slope, its top and foot.
             const bool slope = w.prev && w.prev->surface.endsWith(u'坂');
             return !slope           ? partOf(w)
                    : w.s() == u"上" ? QStringLiteral("うえ")
                    : w.s() == u"下" ? QStringLiteral("した")
                                     : QStringLiteral("なか");
         },
         nullptr,
         {{"宮前下", "みやまえしも"},
          {"北浜団地中", "きたはまだんちなか"},
          {"仙台坂上", "せんだいざかうえ"}}},
        {Kind::Word,
         Scope::AnyText,
         "high school",
         u"高",
         [](const WordAt& w) {
             return (w.afterPlace || (w.where.stopName && w.afterNoun)) && w.tail &&
                    (w.tok.features.value(1) == u"接尾" || !w.prev);
         },
         [](const WordAt&) { return QStringLiteral("こう"); },
         nullptr,
         {{"松原高前", "まつばらこうまえ"}, {"北高入口", "きたこういりぐち"}}},
        {Kind::Word,
         Scope::AnyText,
         "junior high school",
         u"中前",
         [](const WordAt& w) { return w.afterPlace || (w.where.stopName && w.afterNoun); },
         [](const WordAt&) { return QStringLiteral("ちゅうまえ"); },
         nullptr,
         {{"三中前", "さんちゅうまえ"}, {"北中前", "きたちゅうまえ"}}},
        {Kind::Word,
         Scope::StopName,
         "school of a side of town",
         u"東高|西高|南高|北高|東中|西中|南中|北中",
         [](const WordAt& w) {
             // Not the family name the dictionary reads (にしたか, きたなか).
             return w.nameStart() && w.tok.features.value(1) == u"固有名詞" && w.next &&
                    isOneOf(w.next->surface, {u"入口", u"前", u"口", u"通", u"通り"});
         },
         [](const WordAt& w) {
             return directionKana(w.s().front()) +
                    (w.s().back() == u'高' ? QStringLiteral("こう") : QStringLiteral("ちゅう"));
         },
         nullptr,
         {{"西高入口", "にしこういりぐち"}}},
        {Kind::Word,
         Scope::AnyText,
         "elementary school",
         u"小前",
         [](const WordAt& w) { return w.afterPlace || (w.where.stopName && w.afterNoun); },
         [](const WordAt&) { return QStringLiteral("しょうまえ"); },
         nullptr,
         {{"松原小前", "まつばらしょうまえ"}}},
        {Kind::Word,
         Scope::AnyText,
         "elementary school before 前",
         u"小",
         [](const WordAt& w) {
             return (w.afterPlace || (w.where.stopName && w.afterNoun)) && w.next &&
                    w.next->surface == u"前";
         },
         [](const WordAt&) { return QStringLiteral("しょう"); },
         nullptr,
         {{"松原小 前", "まつばらしょう まえ"}}},
        {Kind::Word,
         Scope::AnyText,
         "mouth",
         u"口",
         [](const WordAt& w) { return w.afterNoun && w.kana() == u"くち"; },
         [](const WordAt&) { return QStringLiteral("ぐち"); },
         nullptr,
         {{"松原口", "まつばらぐち"}}},
        {Kind::Word,
         Scope::AnyText,
         "height",
         u"台",
         [](const WordAt& w) {
             // After the の of a name too (千代の台, 緑ヶ台).
             return w.kana() != u"だい" && (w.afterPlace || endsInNo(w.prev));
         },
         [](const WordAt&) { return QStringLiteral("だい"); },
         nullptr,
         {{"千代の台団地", "ちよのだいだんち"}, {"桜の台団地", "さくらのだいだんち"}}},
        {Kind::Word,
         Scope::AnyText,
         "street of a name",
         u"通|通り",
         [](const WordAt& w) {
             // ななかまど通り as much as 本郷通.
             return (w.afterNoun || (w.where.stopName && w.prev)) && w.tail;
         },
         [](const WordAt&) { return QStringLiteral("どおり"); },
         nullptr,
         {{"御前通", "ごぜんどおり"}, {"もみじ通り", "もみじどおり"}}},
        {Kind::Word,
         Scope::StopName,
         "before a gate",
         u"…門前",
         [](const WordAt& w) {
             // Not the temple town 門前 (もんぜん).
             return w.s().size() >= 3 &&
                    QStringView(u"東西南北正裏").contains(w.s()[w.s().size() - 3]) &&
                    w.kana().endsWith(u"もんぜん");
         },
         [](const WordAt& w) { return w.kana().chopped(4) + QStringLiteral("もんまえ"); },
         nullptr,
         {{"工場北門前", "こーじょーきたもんまえ"},
          {"植物園北門前", "しょくぶつえんきたもんまえ"}}},
        {Kind::Word,
         Scope::StopName,
         "university",
         u"大前",
         [](const WordAt& w) {
             // 京都産大前, 外大前: a university by its short name, not the
             // place 大前 the dictionary takes it for.
             return w.prev && isKanji(w.prev->surface.back()) &&
                    (w.kana() == u"おおまえ" || w.kana() == u"おーまえ");
         },
         [](const WordAt&) { return QStringLiteral("だいまえ"); },
         nullptr,
         {{"国際産大前", "こくさいさんだいまえ"}}},
        {Kind::Word,
         Scope::StopName,
         "way to a temple",
         u"道",
         [](const WordAt& w) {
             // 金閣寺道, 城南宮道, 映画村道: the way to a temple, a shrine or
             // a park, not a road's どう (国道, 村道).
             const qsizetype before = kanjiBefore(w.tokens, w.k);
             return w.prev && w.tail && w.kana() != u"みち" &&
                    ((before >= 2 && QStringView(u"寺宮社院堂").contains(w.prev->surface.back())) ||
                     (before >= 3 && w.prev->surface.endsWith(u'村')));
         },
         [](const WordAt&) { return QStringLiteral("みち"); },
         nullptr,
         {{"清水寺道", "きよみずでらみち"}, {"八坂神社道", "やさかじんじゃみち"}}},
        {Kind::Word,
         Scope::StopName,
         "street of a word",
         u"…町",
         [](const WordAt& w) {
             // 松ノ下町, 木辻南町: the dictionary's word (下町 したまち) ends a
             // street's name, whose 町 is the route's streets'.
             return !w.where.streetMachi && w.prev && w.s().size() >= 2 &&
                    w.kana().endsWith(u"まち") && w.tail && !w.s().endsWith(u"日町") &&
                    (isNoun(*w.prev) || endsInNo(w.prev));
         },
         [](const WordAt& w) { return w.kana().chopped(2) + QStringLiteral("ちょう"); },
         nullptr,
         {{"塔ノ下町", "とーのしたちょう"}, {"木辻南町", "きつじみなみちょう"}}},
        {Kind::Word,
         Scope::AnyText,
         "branch",
         u"店…",
         [](const WordAt& w) { return w.kana().startsWith(u"みせ") && w.afterNoun; },
         [](const WordAt& w) { return QStringLiteral("てん") + w.kana().mid(2); },
         nullptr,
         {{"コープ北町店前", "こーぷきたまちてんまえ"}}},
        {Kind::Word,
         Scope::AnyText,
         "east of a place",
         u"東…",
         [](const WordAt& w) {
             return w.s().size() >= 2 && w.kana().startsWith(u"あずま") && w.afterPlace;
         },
         [](const WordAt& w) {
             // 手形東町: not the name 東 (あずま); its 町 a street's like any
             // other.
             QString kana = QStringLiteral("ひがし") + w.kana().mid(3);
             if (w.where.stopName && !w.where.streetMachi && w.s().endsWith(u'町') &&
                 kana.endsWith(u"まち"))
                 kana = kana.chopped(2) + QStringLiteral("ちょう");
             return kana;
         },
         nullptr,
         {{"稲田東町", "いなだひがしちょう"}}},
        {Kind::Word,
         Scope::AnyText,
         "east of a town",
         u"東…",
         [](const WordAt& w) {
             // 東町: the dictionary's あずま is a firm's name, which neither a
             // name nor a word before it make a place's part.
             return w.s().size() >= 2 && w.kana().startsWith(u"あずま") && !w.afterNoun &&
                    w.tok.features.value(2) == u"組織";
         },
         // Its 町 as the dictionary says it, as for any whole word.
         [](const WordAt& w) { return QStringLiteral("ひがし") + w.kana().mid(3); },
         nullptr,
         {{"東町一丁目", "ひがしまちいっちょうめ"}}},
        {Kind::Word,
         Scope::StopName,
         "field",
         u"畑",
         [](const WordAt& w) {
             // Nine of ten place names say はた; the field alone is はたけ.
             return (w.kana() == u"はたけ" || w.kana() == u"ばたけ") &&
                    (w.prev || (w.next && isNoun(*w.next)));
         },
         [](const WordAt& w) { return w.kana().chopped(1); },
         nullptr,
         {{"畑沖下", "はたおきしも"}, {"桜ヶ畑", "さくらがはた"}}},
        {Kind::Word,
         Scope::AnyText,
         "head of a place",
         u"頭",
         [](const WordAt& w) { return w.afterNoun && w.kana() == u"あたま"; },
         [](const WordAt&) { return QStringLiteral("がしら"); },
         nullptr,
         {{"井戸頭", "いどがしら"}, {"北坂頭", "きたさかがしら"}}},
        {Kind::Word,
         Scope::AnyText,
         "fort",
         u"舘",
         [](const WordAt& w) { return w.kana() == u"やかた"; },
         [](const WordAt& w) {
             // The old form of 館 is a fort's name, たて, voiced after the
             // name it ends.
             return w.afterNoun ? QStringLiteral("だて") : QStringLiteral("たて");
         },
         nullptr,
         {{"上田舘", "うえだだて"}}},
        {Kind::Word,
         Scope::AnyText,
         "street by its block",
         u"丁",
         // 八田中丁: a street, not the calendar's ひのと.
         [](const WordAt& w) { return w.afterNoun; },
         [](const WordAt&) { return QStringLiteral("ちょう"); },
         nullptr,
         {{"八田中丁", "はったなかちょう"}}},
        {Kind::Word,
         Scope::AnyText,
         "upper and lower street",
         u"上丁|下丁|中丁",
         // 虻川上丁, 飯塚下丁.
         [](const WordAt& w) { return w.prev || w.where.afterName; },
         [](const WordAt& w) { return partOf(w) + QStringLiteral("ちょう"); },
         nullptr,
         {{"北村上丁", "きたむらかみちょう"}, {"杉山下丁", "すぎやましもちょう"}}},
        {Kind::Word,
         Scope::AnyText,
         "riverbank",
         u"…川原",
         [](const WordAt& w) {
             // 東川原, 境内川原: the riverbank of a compound is がわら.
             const QString& s = w.s();
             return (w.kana().endsWith(u"かわら") || (s.size() == 2 && w.kana() == u"かわはら")) &&
                    (s.size() > 2 ? QStringView(u"東西南北上下中新").contains(s.front())
                                  : w.afterNoun);
         },
         [](const WordAt& w) {
             return w.s().size() == 2 ? QStringLiteral("がわら")
                                      : w.kana().chopped(3) + QStringLiteral("がわら");
         },
         nullptr,
         {{"西川原", "にしがわら"}, {"境内川原", "けいだいがわら"}}},
        {Kind::Word,
         Scope::StopName,
         "temple",
         u"寺…",
         [](const WordAt& w) {
             // 妙好寺, 大悲寺前: a temple of a two-character name is じ.
             return w.kana().startsWith(u"てら") && kanjiBefore(w.tokens, w.k) >= 2;
         },
         [](const WordAt& w) { return QStringLiteral("じ") + w.kana().mid(2); },
         nullptr,
         {{"三宝寺", "さんぽーじ"}}},
        {Kind::Word,
         Scope::AnyText,
         "mound",
         u"塚",
         [](const WordAt& w) { return w.afterNoun && w.prev && !w.prev->surface.endsWith(u'の'); },
         [](const WordAt& w) { return voiced(w.kana()); },
         nullptr,
         {{"首塚", "くびづか"}, {"将門塚", "まさかどづか"}}},
        {Kind::Word,
         Scope::AnyText,
         "slope",
         u"坂…",
         [](const WordAt& w) {
             return (w.prev ? w.prev->features.value(1) == u"固有名詞" : w.where.afterName) &&
                    w.kana().startsWith(u'さ');
         },
         [](const WordAt& w) { return voiced(w.kana()); },
         nullptr,
         {{"愛宕坂", "あたござか"}}},

        // Endings.
        {Kind::Ending,
         Scope::StopName,
         "regional ending",
         u"…",
         [](const WordAt& w) {
             // On a name of two kanji or more, not on the word alone (平
             // たいら).
             const QString& s = w.s();
             const QHash<QChar, QString>* tails = w.where.tails;
             return tails && !tails->isEmpty() && !s.isEmpty() && tails->contains(s.back()) &&
                    (s.size() >= 2 ||
                     (w.prev && (allKanji(w.prev->surface) || endsInNo(w.prev)))) &&
                    (!w.next || !isKanji(w.next->surface.front()) ||
                     isOneOf(w.next->surface, {u"入口", u"口", u"前"}));
         },
         [](const WordAt& w) {
             // 前平 まえたい in Aomori: the region's own sound of the kanji in
             // place of whichever of its endings the dictionary gave.
             QString kana = w.kana();
             for (const RegionalTail& rule : regionalTails()) {
                 if (rule.kanji != w.s().back())
                     continue;
                 for (const QString& e : rule.kana) {
                     if (kana.endsWith(e) && (kana.size() > e.size() || w.s().size() == 1)) {
                         kana = kana.chopped(e.size()) + w.where.tails->value(rule.kanji);
                         break;
                     }
                 }
             }
             return kana;
         },
         nullptr,
         {{"松ノ平", "まつのたい", "浪岡 油川 浜館 筒井 八重田"}}},
    };
}

// The rules with their patterns taken apart once.
struct Compiled {
    const NameRule* rule;
    QStringList exact;
    QStringList prefixes;
    QStringList suffixes;
    bool any = false;
};

const std::vector<Compiled>& compiled() {
    static const std::vector<Compiled> rules = [] {
        std::vector<Compiled> out;
        for (const NameRule& r : nameRules()) {
            Compiled c{&r, {}, {}, {}};
            for (const QString& p : QString::fromUtf16(r.matches).split(u'|')) {
                if (p == u"…")
                    c.any = true;
                else if (p.startsWith(u'…'))
                    c.suffixes << p.mid(1);
                else if (p.endsWith(u'…'))
                    c.prefixes << p.chopped(1);
                else
                    c.exact << p;
            }
            out.push_back(std::move(c));
        }
        return out;
    }();
    return rules;
}

bool matchesPattern(const Compiled& c, const QString& word) {
    return c.any || c.exact.contains(word) ||
           std::any_of(c.prefixes.begin(), c.prefixes.end(),
                       [&](const QString& p) { return word.startsWith(p); }) ||
           std::any_of(c.suffixes.begin(), c.suffixes.end(),
                       [&](const QString& p) { return word.endsWith(p); });
}

WordAt wordAt(const std::vector<Token>& t, size_t k, const NameContext& where) {
    const Token* prev = k > 0 ? &t[k - 1] : nullptr;
    const Token* next = k + 1 < t.size() ? &t[k + 1] : nullptr;
    const Token& tok = t[k];
    return WordAt{
        t,
        k,
        where,
        tok,
        prev,
        next,
        prev ? isPlace(*prev) : where.afterName,
        prev ? isNoun(*prev) : where.afterName,
        !next || !isNoun(*next) || isOneOf(next->surface, {u"前", u"入口", u"口"}),
        !next && (tok.kana == u"か" || tok.kana == u"じょー" || tok.kana == u"じょう"),
    };
}

// The first rule of `kind` that applies to word k, with the kana it gives.
bool mendWord(std::vector<Token>& t, size_t k, Kind kind, const NameContext& where) {
    for (const Compiled& c : compiled()) {
        if (c.rule->kind != kind || (c.rule->scope == Scope::StopName && !where.stopName) ||
            !matchesPattern(c, t[k].surface))
            continue;
        const WordAt w = wordAt(t, k, where);
        if (!c.rule->when(w))
            continue;
        QString kana = c.rule->kana(w);
        if (kana != t[k].kana) {
            t[k].kana = std::move(kana);
            if (where.trace)
                where.trace->rule(c.rule->name);
        }
        return true;
    }
    return false;
}

} // namespace

bool NameRule::matchesWord(const QString& word) const {
    for (const Compiled& c : compiled())
        if (c.rule == this)
            return matchesPattern(c, word);
    return false;
}

const std::vector<NameRule>& nameRules() {
    static const std::vector<NameRule> rules = makeRules();
    return rules;
}

std::optional<QString> headBeforeName(const QString& head, const NameContext& context) {
    const std::vector<Token> one = {Token{head, {}, head, head, false}};
    std::vector<Token> mended = one;
    if (!mendWord(mended, 0, Kind::Head, context))
        return std::nullopt;
    return mended[0].kana;
}

std::optional<NameSplit> splitName(const SplitAt& at, const NameContext& context) {
    for (const Compiled& c : compiled()) {
        if (c.rule->kind != Kind::Split || (c.rule->scope == Scope::StopName && !context.stopName))
            continue;
        if (auto split = c.rule->split(at)) {
            if (context.trace)
                context.trace->rule(c.rule->name);
            return split;
        }
    }
    return std::nullopt;
}

void mendNameWords(std::vector<Token>& tokens, const NameContext& context) {
    for (size_t k = 0; k < tokens.size(); ++k) {
        mendWord(tokens, k, Kind::Word, context);
        mendWord(tokens, k, Kind::Ending, context);
    }
}

#pragma once

// What every stage of the reading of Japanese shares (see KanaReader.h for
// the stages): the kinds of characters, the kana of a name's heads, the
// bracketed tails that are not spoken, and where a reading came from.

#include "sound/NameReader.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace Reading {

// Japan's prefectures, by their codes 1 (北海道) to 47 (沖縄県).
constexpr int kPrefectures = 47;

// Words with their readings: "表記", "よみ" in hiragana.
using Words = std::vector<std::pair<QString, QString>>;

using Source = ReadingSource;

// What a name's reading went through: the weakest source met, and the name
// rules that mended a word of it.
class Trace {
public:
    void note(Source s) {
        if (!weakest_ || static_cast<int>(s) > static_cast<int>(*weakest_))
            weakest_ = s;
    }
    Source weakest() const { return weakest_.value_or(Source::Dictionary); }
    void rule(const char* name) { rules_.push_back(name); }
    const std::vector<const char*>& rules() const { return rules_; }
    // Why a part of it is in doubt.
    void doubt(const QString& why) {
        if (!doubts_.contains(why))
            doubts_.push_back(why);
    }
    const QStringList& doubts() const { return doubts_; }

private:
    std::optional<Source> weakest_;
    std::vector<const char*> rules_;
    QStringList doubts_;
};

// The text as it is read: NFKC, so that full-width digits and letters and
// half-width kana are the ones every stage knows.
QString normalised(const QString& text);

bool isKanji(QChar c);
bool isHiragana(QChar c);
bool allKanji(const QString& s);
QString toHiragana(const QString& katakana);

// Hiragana with its long vowels written one way, to compare readings: ー as
// the vowel before it, おう as おお, えい as ええ (こうえん, こおえん and こーえん
// are one reading).
QString foldedKana(const QString& kana);

// Kana with each long vowel ー written as people write it: う after a kana of
// the o or u row, い after one of the e or i row, else the vowel itself
// (こーえん こうえん, けーさつ けいさつ, かーど かあど).
QString writtenKana(const QString& kana);

// A direction as the head of a place (東町 ひがし, not the name あずま); c is
// one of 東西南北.
QString directionKana(QChar c);
// 上, 下 and 中 as the upper, lower and middle part of a place (かみ, しも,
// なか), not the うえ, した and ちゅう of the words.
QString partKana(QChar c);
// The first kana voiced, as the second part of a compound says it (塚 → づか).
QString voiced(const QString& kana);

// A bracketed tail of a name that is not spoken: 市役所入口[渋川市],
// 山陽団地(1), 駅前(2番のりば). Its length at text[i], else 0.
qsizetype bracketTailAt(const QString& text, qsizetype i);
// Where a bracketed tail that ends `text` begins (栄町（三沢）: 2), else
// text's length.
qsizetype bracketTailStart(const QString& text);

// Where a place name can begin: not inside a word of kanji, but after a
// prefecture, a district or a municipality (新潟県五泉市), and after a
// direction or position head that itself begins a name (東伊部, 新山口).
bool placeStart(const QString& text, qsizetype i, bool afterHead);

} // namespace Reading

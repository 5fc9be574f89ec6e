#include "sound/ReadingDoubt.h"

#include <QStringView>

#include <algorithm>
#include <optional>

namespace Reading {

namespace {

// A one-kanji word that ends or heads names everywhere (前 まえ, ぜん): that
// the dictionary reads it two ways says nothing of the name.
bool isCommonPart(const QString& word) {
    return word.size() == 1 &&
           QStringView(u"前後口上下中東西南北橋町村通道台駅線丁区内外所局場店館園")
               .contains(word[0]);
}

// The number after the last colon of a doubt.
long costOf(const QString& doubt) {
    return doubt.section(u':', -1).toLong();
}

} // namespace

double doubtScore(const QString& name, Source source, const QStringList& rules,
                  const QStringList& doubts) {
    double s = -1.72;
    s += source == Source::Guess ? 0.22 : source == Source::Gazetteer ? -0.26 : 0.0;
    std::optional<long> nbest;
    std::optional<long> homograph;
    bool person = false;
    bool family = false;
    bool general = false;
    bool organisation = false;
    for (const QString& d : doubts) {
        if (d.startsWith(u"nbest:")) {
            nbest = std::min(nbest.value_or(costOf(d)), costOf(d));
        } else if (d.startsWith(u"homograph:")) {
            if (!isCommonPart(d.section(u':', 1, 1)))
                homograph = std::min(homograph.value_or(costOf(d)), costOf(d));
        } else if (d.startsWith(u"proper:人名/名")) {
            person = true;
        } else if (d.startsWith(u"proper:人名/姓")) {
            family = true;
        } else if (d.startsWith(u"proper:一般")) {
            general = true;
        } else if (d.startsWith(u"proper:組織")) {
            organisation = true;
        } else if (d == u"town:own") {
            s -= 0.53;
        } else if (d == u"town:country") {
            s += 0.12;
        } else if (d == u"town:notRoute") {
            s -= 0.11;
        } else if (d == u"stem") {
            s += 0.09;
        } else if (d.startsWith(u"published:")) {
            s -= 0.10;
        } else if (d == u"mecabDiffers") {
            s += 0.57;
        } else if (d == u"towns:agree") {
            s += 0.07;
        } else if (d == u"towns:differ") {
            s += 0.08;
        }
    }
    if (nbest) {
        s += 0.15;
        s += *nbest < 1000 ? 0.11 : 0.0;
        s += *nbest < 2000 ? 0.34 : 0.0;
        s += *nbest < 3500 ? 0.33 : 0.0;
    }
    if (homograph) {
        s += 0.49;
        s += *homograph < 1000 ? 0.27 : 0.0;
        s += *homograph < 3000 ? 0.38 : 0.0;
    }
    s += (person ? 0.18 : 0.0) + (family ? 0.16 : 0.0) - (general ? 0.12 : 0.0) -
         (organisation ? 0.06 : 0.0);
    if (!rules.isEmpty())
        s -= 0.09;
    s += rules.contains(QStringLiteral("head before a name")) ? 0.11 : 0.0;
    s += rules.contains(QStringLiteral("temple")) ? 0.09 : 0.0;
    // How many kanji the name has: two or three, a name of the dictionary's
    // size, are misread most.
    const auto kanji = std::count_if(name.begin(), name.end(), [](QChar c) {
        return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
    });
    static const double byKanji[] = {0.0, -0.06, 0.13, 0.20, -0.08, -0.18, -0.06};
    s += byKanji[std::min<qsizetype>(kanji, 6)];
    if (std::any_of(name.begin(), name.end(),
                    [](QChar c) { return QStringView(u"・（(").contains(c); }))
        s += 0.13;
    if (std::any_of(name.begin(), name.end(),
                    [](QChar c) { return c.unicode() >= 0x30A1 && c.unicode() <= 0x30F6; }))
        s -= 0.07;
    if (std::any_of(name.begin(), name.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                   (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A);
        }))
        s += 0.10;
    return s;
}

bool needsCheck(const QString& name, Source source, const QStringList& rules,
                const QStringList& doubts) {
    if (source == Source::Route || source == Source::Words)
        return false;
    // A part read from a word MeCab does not know, or a town read several
    // ways across the country, is a guess by its own account.
    if (source == Source::Guess)
        return true;
    return doubtScore(name, source, rules, doubts) >= kCheckFrom;
}

} // namespace Reading

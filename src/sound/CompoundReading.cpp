#include "sound/CompoundReading.h"

#include <QStringView>

#include <algorithm>

using namespace Reading;

namespace {

// Whether a reading ending in つ, ち, く or き runs into the kana `next` with
// a small っ (仏 + 所 ぶっしょ, 学 + 校 がっこう).
bool geminates(const QString& before, QChar next) {
    if (before.endsWith(u'つ') || before.endsWith(u'ち'))
        return QStringView(u"かきくけこさしすせそたちつてとはひふへほ").contains(next);
    if (before.endsWith(u'く') || before.endsWith(u'き'))
        return QStringView(u"かきくけこ").contains(next);
    return false;
}

} // namespace

void readCompoundsBySound(std::vector<Token>& t, Trace* trace) {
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
            if (trace)
                trace->doubt(QStringLiteral("sound"));
            for (size_t j = k; j < end; ++j) {
                const QString sound = kanjiSounds().value(t[j].surface.front());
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

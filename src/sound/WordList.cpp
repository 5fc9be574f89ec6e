/*
 * Loads word lists and finds their words in a text. WordList::index merges the route's, the user's
 * and the built-in words into one array, longest first, and byFirst_ maps a first character to
 * positions in it. The lookups walk such a bucket in order, so the first hit is already the right
 * one. words_, sources_ and byFirst_ share their positions and must be rebuilt together, which is
 * why the constructor and setRouteWords both end in index().
 */
#include "sound/WordList.h"

#include "companion/ControlText.h"
#include "companion/UserFile.h"
#include "sound/GazetteerData.h"
#include "sound/TapeData.h"
#include "sound/WordsFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringView>

#include <algorithm>
#include <cstdio>

namespace Reading {

const Words& builtInWords() {
    // Longest first, so that お降りの方 wins over お降り.
    static const Words words = [] {
        Words w = readList(QStringLiteral(":/sound/words.tsv"));
        // ケ stands for ヶ in as many names (霞ケ関).
        const size_t n = w.size();
        // The count is taken beforehand so that the appended copies are not visited, and elements
        // are reached by index because appending may move them.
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

const Words& keptWholeWords() {
    static const Words words = [] {
        Words w = readList(QStringLiteral(":/sound/kept-whole.tsv"));
        std::stable_sort(w.begin(), w.end(), [](const auto& a, const auto& b) {
            return a.first.size() > b.first.size();
        });
        return w;
    }();
    return words;
}

// For each word, p starts at the earliest place from which the word would pass the end of the
// stretch. With すずかけ地蔵尊, at 0 and length 5, the two characters of 地蔵 give p = 4, where they match
// and end at 6. For a long word p may start before `at`; those places are skipped.
bool cutsAKeptWholeWord(const QString& text, qsizetype at, qsizetype length) {
    for (const auto& [word, kana] : keptWholeWords())
        for (qsizetype p = std::max<qsizetype>(0, at + length - word.size() + 1);
             p < at + length && p + word.size() <= text.size(); ++p)
            if (p >= at && QStringView(text).mid(p, word.size()) == word)
                return true;
    return false;
}

Words readWordsFile(const QString& path) {
    Words words;
    UserFile::Failure failure;
    const auto bytes = UserFile::read(path, 4 * 1024 * 1024, &failure);
    // Speech goes on without the user's words; a file that is there and
    // cannot be used is said once, since nothing else would show why its
    // readings are not heard.
    const auto say = [&](const QString& why) {
        std::fprintf(stderr, "%s: %s: %s\n",
                     QCoreApplication::applicationName().toLocal8Bit().constData(),
                     ShowControls(path).toLocal8Bit().constData(), why.toLocal8Bit().constData());
    };
    if (!bytes) {
        if (failure.error != UserFile::Error::Missing)
            say(UserFile::describe(failure));
        return words;
    }
    // A list kept on Windows is in code page 932, as its announcement files are.
    const QString text = decodeTapeText(*bytes);
    // Splitting at LF is enough for CR LF files, as parseLine trims the CR away.
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const auto line = WordsFile::parseLine(raw);
        if (!line || line->kana.isEmpty())
            continue;
        // The lookups compare characters exactly, so a word stored in NFKC is found only in text
        // of the same form.
        const QString word = WordsFile::key(line->word);
        const QString kana = toHiragana(line->kana);
        // Tested before adding, so a list of exactly kMaxWords usable words gives no message.
        if (static_cast<int>(words.size()) == kMaxWords) {
            say(QStringLiteral("最初の %1 語だけを読みます").arg(kMaxWords));
            break;
        }
        words.emplace_back(word, kana);
    }
    return words;
}

WordList::WordList(Words userWords) : userWords_(std::move(userWords)) {
    index();
}

void WordList::setRouteWords(Words words) {
    routeWords_ = std::move(words);
    index();
}

// `all` points into the source lists, which must not change until the copies are made. Every word
// needs at least one character, since its first one is the key.
void WordList::index() {
    // Longest first; of two words as long, the route's before the user's
    // before the built-in ones, so that each overrides the next.
    std::vector<std::pair<const std::pair<QString, QString>*, Source>> all;
    for (const auto& w : routeWords_)
        all.emplace_back(&w, Source::Route);
    for (const auto& w : userWords_)
        all.emplace_back(&w, Source::Words);
    for (const auto& w : builtInWords())
        all.emplace_back(&w, Source::Dictionary);
    // The sort must be stable: the order in which the lists were added is what ranks words of
    // equal length.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.first->first.size() > b.first->first.size();
    });
    words_.clear();
    sources_.clear();
    byFirst_.clear();
    for (const auto& [w, source] : all) {
        byFirst_[w->first.front()].push_back(words_.size());
        words_.push_back(*w);
        sources_.push_back(source);
    }
}

// `i` must be a valid position in the text. A word that would run past the end cannot match,
// because mid() gives a shorter view there.
std::optional<Match> WordList::longestAt(const QString& text, qsizetype i) const {
    const auto w = byFirst_.constFind(text[i]);
    if (w == byFirst_.cend())
        return std::nullopt;
    for (size_t k : *w)
        if (QStringView(text).mid(i, words_[k].first.size()) == words_[k].first)
            return Match{words_[k].first, words_[k].second, sources_[k]};
    return std::nullopt;
}

// The scan begins at at + 1, so a longer word starting at `at` itself does not count here, unlike
// in cutsAKeptWholeWord.
bool WordList::cutsAWord(const QString& text, qsizetype at, qsizetype length) const {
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

// Any occurrence counts, even where a longer built-in word would win in longestAt.
bool WordList::hasOwnWordIn(const QString& text) const {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto w = byFirst_.constFind(text[i]);
        if (w == byFirst_.cend())
            continue;
        for (size_t k : *w)
            if (sources_[k] != Source::Dictionary &&
                QStringView(text).mid(i, words_[k].first.size()) == words_[k].first)
                return true;
    }
    return false;
}

} // namespace Reading

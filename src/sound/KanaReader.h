#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

struct mecab_t;

// Japanese text → the kana the voice is given: NFKC, the announcement words
// of the user dictionary, numbers by NumberReading, everything else by
// MeCab's pronunciation field (は → わ). Output is hiragana with the
// punctuation kept, so the voice pauses where the text does.
class KanaReader {
public:
    // `mecabArgs` as for the mecab command ("-d DIR" picks a dictionary);
    // null with `error` set when MeCab or its dictionary cannot be loaded.
    // `userWordsPath` names the user's own words file (see readUserWords);
    // a missing file is no error.
    static std::unique_ptr<KanaReader> create(const QString& mecabArgs = {},
                                              QString* error = nullptr,
                                              const QString& userWordsPath = {});
    ~KanaReader();
    KanaReader(const KanaReader&) = delete;
    KanaReader& operator=(const KanaReader&) = delete;

    // Not for two threads at once.
    QString reading(const QString& text);

    using Words = std::vector<std::pair<QString, QString>>;

    // Words of bus announcements that MeCab reads wrongly, with their reading.
    static const Words& userDictionary();

    // The user's own words: UTF-8 lines "表記,よみ" (a tab may stand for the
    // comma), readings in hiragana or katakana; blank lines and lines
    // starting with # are skipped, as is any line without both parts.
    static Words readUserWords(const QString& path);
    static constexpr int kMaxUserWords = 10000;

    static QString toHiragana(const QString& katakana);

private:
    KanaReader(mecab_t* m, Words words);
    QString mecabReading(const QString& text);

    mecab_t* mecab_;
    Words words_; // the user's first, then the built-in ones, longest first
    QHash<QChar, std::vector<size_t>> byFirst_;
};

#pragma once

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
    static std::unique_ptr<KanaReader> create(const QString& mecabArgs = {},
                                              QString* error = nullptr);
    ~KanaReader();
    KanaReader(const KanaReader&) = delete;
    KanaReader& operator=(const KanaReader&) = delete;

    // Not for two threads at once.
    QString reading(const QString& text);

    // Words of bus announcements that MeCab reads wrongly, with their reading.
    static const std::vector<std::pair<QString, QString>>& userDictionary();

    static QString toHiragana(const QString& katakana);

private:
    explicit KanaReader(mecab_t* m) : mecab_(m) {}
    QString mecabReading(const QString& text);

    mecab_t* mecab_;
};

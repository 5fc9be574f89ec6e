#pragma once

// The MeCab stage of the reading: what no word list, gazetteer, number or
// Latin rule has read goes to MeCab with its IPA dictionary, whose
// pronunciation field gives the kana (は → わ). Its words, with their parts of
// speech, then pass the name rules (NameRules.h) and the compounds
// (CompoundReading.h) before they are joined.

#include "sound/ReadingText.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct mecab_t;
struct mecab_model_t;
struct mecab_lattice_t;

// One word of MeCab's analysis.
struct Token {
    QString surface;
    QStringList features; // the IPA dictionary's: part of speech, its kinds, …
    QString kana;         // hiragana, as the voice is given it (こーえん)
    QString written;      // hiragana as the dictionary writes the word (こうえん)
    bool blankBefore = false;
};

bool isNoun(const Token& t);
// A word that names a place or a person (赤坂, 岸本), or one of the places
// a stop is named after (団地, 温泉, 一丁目).
bool isPlace(const Token& t);
// Whether the token ends in the の of a name (桜ノ, 梅の, 星ヶ, 霞ケ).
bool endsInNo(const Token* t);
// A given name's word (光 ひかり, 勲 いさお), not a family name's.
bool isGivenName(const Token& t);
// How many kanji run on before token k, across the tokens before it.
qsizetype kanjiBefore(const std::vector<Token>& t, size_t k);

class MecabReading {
public:
    // The dictionary the readings are made for: the IPA dictionary in UTF-8,
    // opened by its own path whatever the system's default dictionary is
    // (another one gives other features or none).
    static constexpr const char* kIpadicDir = "/var/lib/mecab/dic/ipadic-utf8";

    // `mecabArgs` as for the mecab command (empty: kIpadicDir); null with
    // `error` set when MeCab or its dictionary cannot be loaded or the
    // dictionary has not the IPA layout.
    static std::unique_ptr<MecabReading> create(const QString& mecabArgs, QString* error);
    ~MecabReading();
    MecabReading(const MecabReading&) = delete;
    MecabReading& operator=(const MecabReading&) = delete;

    // MeCab's words of `text` (at most kPiece characters) with their
    // pronunciations, in the kana a name is spelt with (貝塚 かいづか); a word
    // the dictionary does not hold is noted a guess. Words without a
    // pronunciation are left for readUnknown.
    std::vector<Token> tokens(const QString& text, Reading::Trace* trace);
    // Words MeCab could not read are read kanji by kanji (頸城), and a repeat
    // mark repeats the kanji before it.
    void readUnknown(std::vector<Token>& tokens, Reading::Trace* trace);
    // The longest text handed to MeCab in one call: it builds a lattice of
    // the whole input at once, which costs memory many times its size.
    static constexpr qsizetype kPiece = 256;

    // Whether MeCab reads a word across the end of text[at, at + length), and
    // whether that word starts at its last character (市 of 市役所).
    enum class Split { No, Crosses, SuffixRunsOn };
    Split splitsAWord(const QString& text, qsizetype at, qsizetype length);
    // What MeCab reads `word` alone as: one common word (市場), one place
    // name (神谷), or anything else.
    enum class WordKind { Common, Place, Other };
    WordKind wordKind(const QString& word);
    // Whether text begins with one word of kanji that the dictionary knows
    // as a noun (千歳, 天間), and its length.
    bool headedWordAt(const QString& text, qsizetype* length);
    // The length of a proper noun MeCab reads at text[i] (六本木), else 0.
    qsizetype properNounAt(const QString& text, qsizetype i);

    // The dictionary's best reading of one kanji alone, else the kanji
    // list's sound (萢 やち); empty when neither has one.
    QString kanjiReading(QChar kanji);

    // MeCab's best analyses of `text`, at most `most` of them, best first:
    // the kana of each (its pronunciations joined, a word it does not know as
    // written) and its cost, which the others exceed by how much less likely
    // MeCab holds them.
    struct Analysis {
        QString kana;
        long cost = 0;
    };
    std::vector<Analysis> analyses(const QString& text, int most);
    // For `word`, the least by which another entry of the dictionary with
    // the same surface and another pronunciation costs more than `kana`'s
    // entry as a word alone, if there is one (小田 おだ, こだ).
    std::optional<long> otherReading(const QString& word, const QString& kana);

private:
    MecabReading(mecab_model_t* model, mecab_t* m);
    QString unknownReading(const QString& surface);

    mecab_model_t* model_;
    mecab_t* mecab_;
    mecab_lattice_t* lattice_;
    QHash<QChar, QString> kanjiCache_;
};

// Each kanji's Sino-Japanese reading (萢, made in Japan, has only its own:
// やち), from the kanji list (data/gazetteer/kanji.tsv).
const QHash<QChar, QString>& kanjiSounds();

// Readings that the dictionary's statistics get wrong for whole classes of
// words rather than for one word, in any text: a stem read with its
// okurigana (停まります), の方 as a person (お年寄りの方), 台 after a kana
// name (みなと台).
void mendWordClasses(std::vector<Token>& tokens);

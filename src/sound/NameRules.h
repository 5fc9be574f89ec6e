#pragma once

// The name rules of the reading: the tails and heads of place names, which
// MeCab reads as the words they are elsewhere (橋 after a name is ばし, a
// street's 町 ちょう, 上 after a place かみ). Each rule is a row of one table
// (NameRules.cpp): the word it mends, the context it asks for, the kana it
// gives, and examples of stop names with their readings, each of which the
// tests read.

#include "sound/MecabReading.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Where the words being read stand.
struct NameContext {
    // The words go on from a place read before them (山陽団地西一丁目上).
    bool afterName = false;
    // The text is a stop name alone, where a street's 町 is ちょう far more
    // often than the まち of the dictionary (an announcement keeps the
    // dictionary's), unless `streetMachi`: the route runs where most towns
    // say まち.
    bool stopName = false;
    bool streetMachi = false;
    // How the route's region ends its names in each of the regional tails
    // (empty: as the dictionary says).
    const QHash<QChar, QString>* tails = nullptr;
    // Where the rules that mended a word are noted (none: nowhere).
    Reading::Trace* trace = nullptr;
};

// One word of MeCab's in its place: what a rule's context looks at.
struct WordAt {
    const std::vector<Token>& tokens;
    size_t k;
    const NameContext& where;
    const Token& tok;
    const Token* prev; // null for the first word
    const Token* next; // null for the last
    bool afterPlace;   // a place comes before it (isPlace), or the text goes on from one
    bool afterNoun;    // a noun comes before it, or the text goes on from a name
    // No noun follows, or only 前, 入口 or 口: the word ends a name.
    bool tail;
    // The last word, read as the dictionary's か or じょう (管理下, 路上), never
    // meant at the end of a name (沖下, 奥上).
    bool last;
    const QString& s() const { return tok.surface; }
    const QString& kana() const { return tok.kana; }
    // The first word of a stop name read alone.
    bool nameStart() const { return where.stopName && k == 0 && !where.afterName; }
};

// A name MeCab parses across one of its parts, read in three: `before`
// read again as the text it stands in, `kana` for the part, then `after`
// read again (after a name when `afterAfterName`).
struct NameSplit {
    QString before;
    QString kana;
    QString after;
    bool afterAfterName = false;
};
struct SplitAt {
    const QString& text;
    const std::vector<Token>& tokens;
    bool afterName;
    MecabReading& mecab;
};

struct NameRule {
    // When the rule is asked: of a head alone before a name the word lists
    // or the gazetteer read (上 of 上八橋); of the whole stop name, before
    // its words are mended (Split); of each word, the first row that applies
    // mending it; and then of each word again, for the region's sound of a
    // name's last kanji (Ending).
    enum class Kind { Head, Split, Word, Ending };
    struct Example {
        const char* name;
        const char* reading;
        // Stop names of the route it is read on, blank between them (none:
        // read alone).
        const char* route = nullptr;
    };
    // Where it applies: in any text (an announcement too), or only in a
    // stop name read alone (the review, the route's stops in its
    // announcements), where some words are far likelier names than words.
    enum class Scope { AnyText, StopName };
    Kind kind;
    Scope scope;
    // What the rule is, as the trace of a reading names it.
    const char* name;
    // The word it mends: "橋", alternatives "通|通り", "店…" a word starting
    // with 店, "…門前" one ending in it, "…" any word. For a Split row, the
    // shape of the name it reads in parts, which its `split` checks itself.
    const char16_t* matches;
    // The context it asks for (Head, Word and Ending rows).
    bool (*when)(const WordAt&) = nullptr;
    // The kana it gives the word (Head, Word and Ending rows).
    QString (*kana)(const WordAt&) = nullptr;
    // How it reads the name in two (Split rows), if it does.
    std::optional<NameSplit> (*split)(const SplitAt&) = nullptr;
    std::vector<Example> examples;

    bool matchesWord(const QString& word) const;
};

// Every rule, in the order they are asked.
const std::vector<NameRule>& nameRules();

// The kana of a head alone (上, 下) at the start of a stop name before a name
// the word lists or the gazetteer read, if a rule gives it one.
std::optional<QString> headBeforeName(const QString& head, const NameContext& context);
// The text read in parts, if a rule splits it.
std::optional<NameSplit> splitName(const SplitAt& at, const NameContext& context);
// Each word as the Word rows and then the Ending rows mend it.
void mendNameWords(std::vector<Token>& tokens, const NameContext& context);

#pragma once

// The name rules of the reading: the tails and heads of place names, which
// MeCab reads as the words they are elsewhere (橋 after a name is ばし, a
// street's 町 ちょう, 上 after a place かみ).

#include "sound/MecabReading.h"

#include <QChar>
#include <QHash>
#include <QString>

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
};

void mendNameTails(std::vector<Token>& tokens, const NameContext& context);

// A stop name MeCab parses across one of its parts, read in two: `head`'s
// kana, then `rest` read again (after a name when `restAfterName`), then
// `tail`'s kana.
struct NameSplit {
    QString head;
    QString rest;
    bool restAfterName = false;
    QString tail;
};
std::optional<NameSplit> splitName(const QString& text, const std::vector<Token>& tokens,
                                   bool afterName, MecabReading& mecab);

#pragma once

// The compounds stage of the reading: compounds the dictionary knows only
// kanji by kanji, often as given names, read by each kanji's sound.

#include "sound/MecabReading.h"

#include <vector>

// The dictionary knows some compounds only kanji by kanji, each as a word of
// its own, often a given name: 寿光園 is 寿 ことぶき + 光 ひかり + 園, 建勲神社
// 建 たて + 勲 いさお. A run of such one-kanji words is a Sino-Japanese
// compound, read by sound: where it stands before a word that ends an
// institution's name (園, 院, 館, 寺 …) and is two or more of them or holds a
// given name (a given name's reading is never a kanji's inside a word), or
// where it ends in a given name. A run of plain words before a place's end
// (牛坂) keeps its own readings. For stop names only.
void readCompoundsBySound(std::vector<Token>& tokens, Reading::Trace* trace = nullptr);

#pragma once

// Whether a stop name's reading is one a person should check: a weighed sum
// of what the stages noted while reading it (KanaReader's NameReading::doubts),
// none of which tells alone. The weights were fitted to the published
// readings of real routes, so that about four of five names the reader gets
// wrong are marked; a name read from the route's or the user's own words never
// is.

#include "sound/ReadingText.h"

#include <QString>
#include <QStringList>

namespace Reading {

// What the stages note (the doubts' names, with numbers after a colon):
//   nbest:R:C        MeCab's analysis of rank R reads the text otherwise, C
//                    costlier than its best
//   homograph:W:C    the dictionary has word W read otherwise too, C costlier
//   proper:K/S       a part is a proper noun of kind K (人名, 地域, 組織, 一般)
//   town:own|pref|country|notRoute, stem, municipality
//                    a part is a town of the route's municipalities, of its
//                    prefecture, of the country's one reading, of the
//                    prefecture but not of the route's municipalities; a
//                    municipality without its 市 町 村; a municipality
//   published:V/F    the operators' published reading, V of F feeds give it
//   mecabDiffers     MeCab reads a part the gazetteer read otherwise
//   towns:agree|differ
//                    a part MeCab read is a town name whose readings include,
//                    or do not include, MeCab's
//   sound            a compound read by the sound of its kanji
double doubtScore(const QString& name, Source source, const QStringList& rules,
                  const QStringList& doubts);
// The score from which a reading is to be checked.
constexpr double kCheckFrom = -1.41;
bool needsCheck(const QString& name, Source source, const QStringList& rules,
                const QStringList& doubts);

} // namespace Reading

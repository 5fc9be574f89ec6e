#pragma once

#include <QString>
#include <QStringList>

// Where the reading of a name came from, weakest last: the route's words, the
// user's, the gazetteer, the dictionary with every part known, or a guess (an
// unknown word, or a town name that is read more than one way across the
// country).
enum class ReadingSource { Route, Words, Gazetteer, Dictionary, Guess };

// One stop name as the voice is given it, and what a data preparer needs to
// judge that reading.
struct NameReading {
    QString kana;
    // The same as people and operators write it, long vowels as う, い, お
    // (こうえん, おおはし), for what a person reads: the review, the editor,
    // a words file.
    QString written;
    ReadingSource source = ReadingSource::Dictionary;
    // The name rules that mended a word of it (NameRules.h), in order.
    QStringList rules;
    // What about its parts is in doubt (ReadingDoubt.h).
    QStringList doubts;
    // Whether a person should check it: true for most names the reader gets
    // wrong, and never for one of the route's or the user's words.
    bool check = false;
};

// The reading of stop names as the announcements read them. The sound
// module makes one (SoundBackend::makeNameReader), so that a tool that shows
// readings reaches MeCab and the word lists only through the module, as the
// program does. Not for two threads at once.
class NameReader {
public:
    virtual ~NameReader() = default;
    // The route's own readings file (<route>-words.txt beside its
    // announcement file), ahead of the user's words; a missing file, or the
    // empty path, is none.
    virtual void setRouteWordsFile(const QString& path) = 0;
    // The stop names of the route being read: they tell where it runs, and
    // an empty list forgets the last route's.
    virtual void setRouteStops(const QStringList& stops) = 0;
    virtual NameReading nameReading(const QString& name) = 0;
};

#pragma once

// The gazetteer stage of the reading: municipalities by their official
// readings (五泉市 ごせんし) and the heads of stop names by the town list
// (麻布十番 あざぶじゅうばん), read as the route's prefecture and
// municipalities read them (八橋 やばせ in Akita, やつはし in Aichi), where the
// route's own names tell where it runs. The lists themselves: GazetteerData.h.

#include "sound/WordList.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class MecabReading;

namespace Reading {

class Gazetteer {
public:
    explicit Gazetteer(MecabReading& mecab);

    // The names of the route being read (stop names or announcements): their
    // town names tell in which prefecture the route runs, if they agree on
    // one, and within it through which municipalities. Empty forgets the
    // last route's.
    void setRouteNames(const QStringList& texts);
    int prefecture() const { return region_; }
    // The route's municipalities by their local government codes, sorted.
    QList<quint32> municipalityCodes() const;
    // The route's municipalities, else its prefecture, say まち for most of
    // their town names in 町.
    bool streetMachi() const { return streetMachi_; }
    // The sound the route's prefecture gives the last kanji of its names
    // where one leads (平 たい in Aomori).
    const QHash<QChar, QString>& regionalTails() const { return regionalTails_; }

    // The municipality of the route's prefecture that the bracketed tail at
    // text[at] names (栄町（三沢）), -1 for none.
    int bracketMunicipality(const QString& text, qsizetype at) const;
    // What the route's municipalities decide, to read a stop for a while as
    // one municipality reads it (that of its bracket) and then go back.
    struct Area {
        std::vector<quint16> municipalities;
        bool streetMachi = false;
        int street = 0;
    };
    Area area() const;
    void setArea(Area area);
    void setMunicipality(int number) { setMunicipalities({static_cast<quint16>(number)}); }

    // The longest municipality or town name at text[i] that is longer than
    // `best` (a word of the program's own, or none), put in `best`. A town
    // name of several readings met on the way makes the name a guess, in
    // `trace`. `nameMode`: the text is a stop name alone, where a town that
    // is also a common word (入場) is the town.
    void placeAt(const QString& text, qsizetype i, bool nameMode, std::optional<Match>& best,
                 Trace* trace);
    // A whole stop name (without its bracket) as the bus operators of the
    // route's prefecture publish it (StopReadings), unless it is a town of
    // the route's own municipalities: the operators' 昭和町 may lie in another
    // city of the prefecture.
    std::optional<Match> publishedName(const QString& stop);

private:
    // The longest town name at `i` read one way in the route's prefecture, or
    // in its municipalities (`ownMunicipality` then set).
    std::optional<Match> regionalAt(const QString& text, qsizetype i, bool nameMode,
                                    bool* ownMunicipality = nullptr);
    void matchMunicipality(const QString& text, qsizetype i, std::optional<Match>& best);
    void matchMunicipalityStem(const QString& text, qsizetype i, bool nameMode,
                               std::optional<Match>& best);
    // The longest of `names` (longest first, indexed by first character) at
    // text[i] that is longer than `best` and that the dictionary does not
    // read otherwise.
    void matchPlaceList(const Words& names, const QHash<QChar, std::vector<size_t>>& byFirst,
                        const QString& text, qsizetype i, bool nameMode,
                        std::optional<Match>& best);
    void matchTown(const QString& text, qsizetype i, bool nameMode, std::optional<Match>& best,
                   Trace* trace);
    void findRouteMunicipalities(const std::vector<double>& votes);
    // Sets the route's municipalities and the street's 町 by them.
    void setMunicipalities(std::vector<quint16> numbers);
    // A town name in 町 that the route's municipalities do not have, read
    // ちょう as another place says it: まち where they say まち.
    void streetOfElsewhere(Match& town) const;

    MecabReading& mecab_;
    int region_ = 0;
    // The route's municipalities (numbers of the town list), sorted.
    std::vector<quint16> municipalities_;
    // A municipality is the route's if its names give it this many votes and
    // at least 1 / kMunicipalityShare of the leading one's; its own 町 names
    // tell a street's 町 where it has this many.
    static constexpr double kMunicipalityVotes = 2;
    static constexpr double kMunicipalityShare = 4;
    static constexpr int kMunicipalityStreets = 5;
    // How the route's municipalities say a street's 町, where they have
    // enough town names in 町 to tell.
    enum class Street { Unknown, Machi, Cho };
    Street municipalStreet_ = Street::Unknown;
    bool streetMachi_ = false;
    QHash<QChar, QString> regionalTails_;
};

} // namespace Reading

#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

// The readings bus operators publish for their stop names, by prefecture
// (data/gazetteer/stops.tsv, made by scripts/make-stop-readings.py): lines
// "表記<TAB>都道府県<TAB>よみ<TAB>n/m" sorted by the bytes of "表記<TAB>都道府県".
// A name is found by binary search in that text as it is built into the
// program, uncompressed, so that it stays in the program file's pages: the
// only memory of its own is an offset a line.
class StopReadings {
public:
    // The list built into the program.
    static const StopReadings& builtIn();
    // Over `sorted`, which must outlive the list; lines starting with # and
    // lines without their four fields are left out.
    explicit StopReadings(QByteArrayView sorted);

    struct Reading {
        QString kana;
        int votes = 0; // feeds that give this reading
        int feeds = 0; // feeds that publish the name in that prefecture
    };
    // The reading of `name` (NFKC, without a bracketed tail) that the
    // operators of `prefecture` (1 北海道 … 47 沖縄県) publish.
    std::optional<Reading> find(QStringView name, int prefecture) const;
    // The longest name of `prefecture` that text[at...] begins with, and its
    // length in text.
    std::optional<std::pair<qsizetype, Reading>> longestAt(QStringView text, qsizetype at,
                                                           int prefecture) const;
    size_t size() const { return lines_.size(); }

private:
    // Line k's "表記<TAB>都道府県", the part the lines are sorted by.
    QByteArrayView key(size_t k) const;
    std::optional<Reading> readingOf(size_t k) const;
    // The first line in [from, to) whose key is not below `key`.
    size_t lowerBound(size_t from, size_t to, QByteArrayView key) const;

    QByteArrayView text_;
    std::vector<quint32> lines_; // where each line starts in text_
};

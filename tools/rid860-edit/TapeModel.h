#pragma once

// The route's announcements (<route>tp.csv) as a list beside the fare grid:
// one row per entry, with the stop the display shows when it is spoken, its
// text, whether it steps the fares and its chime. Every change is one command
// on the undo stack it is given (the grid's, so that one undo history and one
// save cover the route), swapping whole entries. Knows no widget.

#include "sound/TapeData.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QUndoStack>

#include <functional>
#include <vector>

namespace edit {

class TapeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kStopColumn, kTextColumn, kStepColumn, kChimeColumn, kColumns };

    // For each entry, the stop (1-based) the display shows once it has been
    // spoken, or 0 where it cannot be told: worked out by the caller from the
    // step flags with the program's own step logic.
    using StopsOf = std::function<std::vector<int>(const std::vector<TapeEntry>&)>;

    explicit TapeModel(QUndoStack& undo, QObject* parent = nullptr);

    // Starts over with `entries`, as a file gave them; no undo step.
    void reset(std::vector<TapeEntry> entries);
    const std::vector<TapeEntry>& entries() const { return entries_; }

    // The route's stop names, for the stop column, and how its stops are found.
    void setRoute(QStringList stopNames, StopsOf stopsOf);
    // New names for the same stops: the stops of the entries stay.
    void setStopNames(QStringList stopNames);
    // The chimes' file names for the sound flags 1..3, as the options name them.
    void setChimeNames(QStringList names);

    // The edits; each is one step on the undo stack, or refused with the
    // reason and changes nothing.
    bool setText(int row, const QString& text, QString* reason = nullptr);
    bool setStep(int row, bool step);
    bool setChime(int row, int flag); // 0: none, 1..3
    // A new entry after row `after` (-1: at the top).
    bool insertEntry(int after, const TapeEntry& entry = {});
    bool removeEntries(int first, int count);
    // Entry `row` one place up (by -1) or down (by +1).
    bool moveEntry(int row, int by);
    // Every entry replaced, as one step (停留所から作成).
    void replaceAll(std::vector<TapeEntry> entries, const QString& text);

    // The stop entry `row` is spoken at (1-based), 0 when unknown.
    int stopOf(int row) const;
    // Why the program would not load the file for this entry (a text too
    // long, a control character), or what the file will change of it; empty
    // when it is fine. `refused` tells the two apart.
    QString checkOf(int row, bool* refused = nullptr) const;
    // Why the file as a whole would not load (no entry at all), or empty.
    QString fileCheck() const;

    // For the commands alone: entries first..first+count-1 become `with`.
    void splice(int first, int count, const std::vector<TapeEntry>& with);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The chime column's text for a flag: なし, or the flag and its file.
    QString chimeText(qint16 flag) const;

signals:
    // After every change of the entries, done, undone or redone.
    void tapeChanged();

private:
    void push(int first, int count, std::vector<TapeEntry> with, const QString& text);
    // `always`: the route changed too, not only the entries. Whether the
    // stops were found anew.
    bool findStops(bool always = false);

    QUndoStack& undo_;
    std::vector<TapeEntry> entries_;
    std::vector<int> stops_;
    std::vector<qint16> steps_; // the step flags the stops were found for
    QStringList stopNames_;
    StopsOf stopsOf_;
    QStringList chimeNames_;
};

} // namespace edit

#pragma once

// The 読み column beside the grid's names: one row per stop of the route, the
// reading the voice gives its name as people write it (こうえん, not こーえん),
// where that reading came from and whether a person should check it. A
// reading typed there goes into the route's words file as one step of the
// route's undo history, and undoing it puts the file back as it was.
//
// A row is read when it is first asked for after the route's names or its
// words change: a long route's readings cost a few frames all together, and
// only the rows in sight are asked for. Knows no widget.

#include "sound/NameReader.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QUndoCommand;

namespace edit {

class RouteModel;

class ReadingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        kSourceRole = Qt::UserRole + 20, // where the reading came from, in a word or two
        kCheckRole,                      // bool: a reading a person should check
    };
    // Makes the reader at the first reading; null with `error` set when it cannot.
    using MakeReader = std::function<std::unique_ptr<NameReader>(QString* error)>;

    ReadingsModel(RouteModel& route, MakeReader makeReader, QObject* parent = nullptr);
    ~ReadingsModel() override;

    // The route's words file (<route>-words.txt), read again now, also when
    // the path is the same; empty for a route not saved yet.
    void setWordsFile(const QString& path);
    QString wordsFile() const { return wordsPath_; }

    // The reading of stop `row`'s name, read now when it is not yet; null
    // when there is no reader (readerError() says why) or no such stop.
    const NameReading* reading(int row) const;
    QString readerError() const { return readerError_; }
    // The reader goes (before the sound module it came from); one is made
    // again when a reading is next asked for.
    void dropReader();

    // Stops `rows` read as `kana` in the route's words file, as one step of
    // the route's undo history; an empty kana takes the route's own reading
    // away (the reader's own reading comes back). Refused as a whole, with
    // the reason, when the route is not saved yet, a stop has no name or a
    // kana is not a reading; nothing to change is no step and no refusal.
    bool setReadings(const std::vector<std::pair<int, QString>>& rows, QString* reason = nullptr);

    // Where a reading came from, in full (the panel) and in a word (the column).
    static QString sourceText(ReadingSource source);
    static QString shortSourceText(ReadingSource source);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // For the steps alone: the words file was written (or failed to be).
    void wordsWritten(const QString& path, const QString& failure);

signals:
    void refused(int row, const QString& reason);
    // A step done, undone or redone that could not write the words file.
    void writeFailed(const QString& reason);
    // After the readings changed: the words file written, the names changed.
    void readingsChanged();
    // What setReadings changed, in a sentence for the status line.
    void corrected(const QString& what);

private:
    void namesChanged(int first, int last);
    void forget();

    RouteModel& route_;
    MakeReader makeReader_;
    QString wordsPath_;
    mutable std::unique_ptr<NameReader> reader_;
    mutable QString readerError_;
    // The names the reader was last given as the route's, and the readings
    // made since, one per stop.
    mutable QStringList readerStops_;
    mutable bool stopsGiven_ = false;
    mutable std::vector<std::optional<NameReading>> readings_;
};

// Whether `step` of the undo history is a change of the words file alone,
// which is written at once: the route's own file has nothing to save for it.
bool isReadingStep(const QUndoCommand* step);

} // namespace edit

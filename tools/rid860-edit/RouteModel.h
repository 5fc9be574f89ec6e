#pragma once

// The route being edited as a table: one row per stop, the columns of
// CellCheck.h. Every change goes through the undo stack as one command, and
// each command swaps whole records, so that undoing it gives back the very
// bytes the file had. Knows no widget: the tests drive it directly.

#include "CellCheck.h"
#include "StopNumbering.h"
#include "TsvBlock.h"
#include "hy3tool/Hy3Csv.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QUndoStack>

#include <vector>

namespace edit {

// One cell's new text, for the edits of many cells at once.
struct CellEdit {
    int row = 0;
    int column = 0;
    QString text;
};

// The data role that names the grid column a cell's value is checked as.
inline constexpr int kCheckColumnRole = Qt::UserRole + 1;

class RouteModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RouteModel(QObject* parent = nullptr);

    // Starts over with `records` (at most 301) and an empty, clean undo stack.
    void reset(std::vector<hy3::Record> records);
    const std::vector<hy3::Record>& records() const { return records_; }
    QByteArray fileBytes() const { return hy3::writeHy3(records_); }
    QUndoStack& undoStack() { return undo_; }
    const QUndoStack& undoStack() const { return undo_; }

    // The text a cell shows and is edited as.
    QString cellText(int row, int column) const;

    // The edits; each is one step on the undo stack, or is refused as a
    // whole with the reason (refused() is emitted too) and changes nothing.
    bool setCellText(int row, int column, const QString& text, QString* reason = nullptr);
    // A block pasted with its first cell at (row, column). Rows below the
    // last stop add stops; a block wider than the columns right of `column`
    // or reaching past stop 301 is refused. Short rows leave the cells right
    // of their end as they were.
    bool pasteBlock(int row, int column, const CellBlock& block, QString* reason = nullptr);
    // Cells anywhere, as one step named `text`: filled, cleared, replaced.
    // Refused as a whole, with the first cell refused, when one is.
    bool setCells(const std::vector<CellEdit>& edits, const QString& text,
                  QString* reason = nullptr);
    // A new empty stop after row `after` (-1: at the top), issuing no ticket.
    bool insertStop(int after, QString* reason = nullptr);
    bool removeStop(int row, QString* reason = nullptr);
    // The same with the ticket numbers and fare columns kept right around the
    // stop (StopNumbering.h): one step each.
    bool insertStop(int after, NewStopTicket ticket, QString* reason = nullptr);
    bool removeNumberedStop(int row, QString* reason = nullptr);
    // Every stop replaced by `records` (at most 301) as one step: a route
    // taken from elsewhere, to be saved or undone.
    void replaceAll(std::vector<hy3::Record> records, const QString& text);
    // The route becomes `records` (at most 301) as one step that holds only
    // the stops that differ; nothing when none does.
    void changeTo(const std::vector<hy3::Record>& records, const QString& text);

    // The cells of rows top..bottom, columns left..right.
    CellBlock copyBlock(int top, int left, int bottom, int right) const;

    // Cells to mark, with why (a lint finding): key cellKey(row, column).
    static quint32 cellKey(int row, int column) {
        return static_cast<quint32>(row) << 8 | static_cast<quint32>(column);
    }
    void setMarks(QHash<quint32, QString> marks);
    QString markOf(int row, int column) const { return marks_.value(cellKey(row, column)); }

    // For the commands alone: records first..first+count-1 become `with`.
    void splice(int first, int count, const std::vector<hy3::Record>& with);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void refused(int row, int column, const QString& reason);
    // After every change of the records, done, undone or redone.
    void routeChanged();

private:
    bool refuse(int row, int column, const QString& reason, QString* out);
    void push(int first, int count, std::vector<hy3::Record> with, const QString& text);

    std::vector<hy3::Record> records_;
    std::vector<QString> names_; // the names decoded, for painting
    QHash<quint32, QString> marks_;
    QUndoStack undo_;
};

} // namespace edit

#pragma once

// The 読み column of the route's grid, beside the names and frozen with them
// while the fares scroll: each stop's reading as people write it, where it
// came from and, marked 要確認, the readings to check. Typing replaces a
// reading, F2 edits it in place, Return takes it and goes on to the next stop;
// a reading that is not kana is refused as it is typed. Left goes back to the
// name, Right and Tab on to the ticket number: the grid's own keys are its own.

#include "ReadingsModel.h"
#include "RouteGrid.h"

#include <vector>

namespace edit {

// Checks a reading as it is typed, and draws each with its source and mark.
class ReadingDelegate : public CellDelegate {
    Q_OBJECT
public:
    using CellDelegate::CellDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;
};

class ReadingsColumn : public SheetView {
    Q_OBJECT
public:
    ReadingsColumn(RouteGrid& grid, ReadingsModel& readings);
    ReadingDelegate& readingDelegate() { return delegate_; }

    // The width it would have: ten kana and the widest source and mark.
    int preferredWidth() const;
    // Opens the reading of the grid's current stop to be typed over; once it
    // is taken or dropped, the keys go back to the grid where they were.
    void editCurrent();
    // The stops selected, top first; the current one when none is.
    std::vector<int> selectedRows() const;
    // Its cells as the grid's: to the stop the grid is at, without the keys.
    void followGrid();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // The keys back to the grid, at this stop's `column`.
    void leave(int column);

    RouteGrid& grid_;
    ReadingsModel& readings_;
    ReadingDelegate delegate_;
    bool following_ = false;
    // Where the keys go back to after editCurrent's reading; invalid when
    // they stay in the column.
    QPersistentModelIndex back_;
};

} // namespace edit

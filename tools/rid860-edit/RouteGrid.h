#pragma once

// The editor's grid: a table view that behaves as a spreadsheet at the
// keyboard. Typing replaces a cell's value, F2 edits it in place, Return
// commits and moves down; while a value is typed it is checked, and
// `checked` tells the window why it would be refused (empty when it would not).

#include <QStyledItemDelegate>
#include <QTableView>

namespace edit {

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // A cell drawn straight from its text: the style's own item drawing lays
    // out each text anew, too slow to repaint a screenful at every keystroke.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

signals:
    void checked(const QString& reason) const;

protected:
    // Return on a value that would be refused keeps the editor open, with
    // the value, so that it can be put right.
    bool eventFilter(QObject* editor, QEvent* event) override;
};

class RouteGrid : public QTableView {
    Q_OBJECT
public:
    explicit RouteGrid(QWidget* parent = nullptr);
    CellDelegate& delegate() { return delegate_; }
    // Takes back the stop that Return on the last row added, when nothing
    // has been typed in it since; the window calls it before saving.
    void dropUntouchedStop();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void moveDown();
    CellDelegate delegate_;
    int added_ = -1;  // the stop Return added below the last one
    int addedAt_ = 0; // the undo stack's index just after it was added
};

} // namespace edit

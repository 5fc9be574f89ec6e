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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveDown();
    CellDelegate delegate_;
};

} // namespace edit

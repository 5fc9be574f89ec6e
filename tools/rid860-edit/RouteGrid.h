#pragma once

// The editor's tables, which behave as a spreadsheet at the keyboard. Typing
// replaces a cell's value, F2 edits it in place, Return commits and moves
// down (after values typed across with Tab, to the next row where they
// began), Escape drops the value; while a value is typed it is checked, and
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
    // A cell's ground (selected, or its mark's colour), and the pen for its
    // text; then the dotted frame of the cell with the keys.
    static void paintGround(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index);
    static void paintFocus(QPainter* painter, const QStyleOptionViewItem& option);
};

// A table with the spreadsheet's keys.
class SheetView : public QTableView {
    Q_OBJECT
public:
    explicit SheetView(QWidget* parent = nullptr);
    CellDelegate& delegate() { return delegate_; }

    // What Return, Tab and Escape do once a value's editor closes, wherever
    // that editor was open.
    void editorClosed(QAbstractItemDelegate::EndEditHint hint);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    virtual void moveDown();

private:
    // Tab is about to move right: the row being typed, from where it began.
    void noteTab();

    CellDelegate delegate_;
    int tabRow_ = -1, tabStart_ = -1;
    bool tabbing_ = false;
};

class FrozenColumns;

// The route's grid: the stops' names stay at the left while the fares
// scroll right, the name column as wide as the longest name, and Return on
// the last stop goes on to a new one.
class RouteGrid : public SheetView {
    Q_OBJECT
public:
    explicit RouteGrid(QWidget* parent = nullptr);
    ~RouteGrid() override;
    void setModel(QAbstractItemModel* model) override;

    // Takes back the stop that Return on the last row added, when nothing
    // has been typed in it since; the window calls it before saving.
    void dropUntouchedStop();
    // The view that keeps the leading columns in place (for the tests).
    QTableView& frozen();
    // Widens or narrows the name column to its longest name.
    void fitNameColumn();
    // `view` shown beside the names and frozen with them (the readings),
    // `width` wide where the grid has the room: the name column widens by
    // it, so that the fares start right of it. Keeping its rows in step with
    // the grid's is the view's own business.
    void setBesideNames(QWidget* view, int width);
    // Takes the value of an open editor, here or in the frozen columns.
    void commitEditor();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void moveDown() override;

private:
    void placeFrozen();
    void fitLater();

    FrozenColumns* frozen_;
    QWidget* beside_ = nullptr;
    int besideWanted_ = 0; // the width it asks for
    int besideWidth_ = 0;  // the width it has
    bool fitPending_ = false;
    int added_ = -1;  // the stop Return added below the last one
    int addedAt_ = 0; // the undo stack's index just after it was added
};

} // namespace edit

#include "RouteGrid.h"

#include "CellCheck.h"
#include "RouteModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

namespace edit {

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        // The column the value is checked as: a fare of the fare table is
        // one of the grid's value columns.
        const QVariant checkAs = index.data(kCheckColumnRole);
        const int column = checkAs.isValid() ? checkAs.toInt() : index.column();
        line->setProperty("gridColumn", column);
        connect(line, &QLineEdit::textChanged, this, [this, line, column](const QString& text) {
            const QString reason = checkCell(column, text).reason;
            line->setStyleSheet(reason.isEmpty() ? QString()
                                                 : QStringLiteral("background: #ffd0d0;"));
            emit checked(reason);
        });
    }
    return w;
}

void CellDelegate::paintGround(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    const QVariant mark = index.data(Qt::BackgroundRole);
    if (selected)
        painter->fillRect(option.rect, pal.brush(QPalette::Highlight));
    else if (mark.canConvert<QBrush>())
        painter->fillRect(option.rect, mark.value<QBrush>());
    painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

void CellDelegate::paintFocus(QPainter* painter, const QStyleOptionViewItem& option) {
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    paintGround(painter, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect r = option.rect.adjusted(3, 0, -3, 0);
    const QFontMetrics& fm = option.fontMetrics;
    const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    painter->drawText(r, align | Qt::TextSingleLine,
                      fm.horizontalAdvance(text) > r.width()
                          ? fm.elidedText(text, Qt::ElideRight, r.width())
                          : text);
    paintFocus(painter, option);
}

bool CellDelegate::eventFilter(QObject* editor, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            const QString reason =
                checkCell(line->property("gridColumn").toInt(), line->text()).reason;
            if (!reason.isEmpty()) {
                emit checked(reason);
                // Returning true swallows the key: the base filter never sees it, so nothing is
                // committed and the editor stays open on the refused text.
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

SheetView::SheetView(QWidget* parent) : QTableView(parent), delegate_(this) {
    setItemDelegate(&delegate_);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(true);
    // A cell is one line: wrapping would lay out every cell's text anew at each paint.
    setWordWrap(false);
    // Fixed row heights and column widths: a 301 × 152 table is laid out
    // without measuring every cell.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(
        fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
}

void SheetView::moveDown() {
    const QModelIndex i = currentIndex();
    if (!i.isValid() || i.row() + 1 >= model()->rowCount())
        return;
    // After a row typed with Tab, Return goes to the next row where the
    // typing began, as a spreadsheet does: a triangle is typed row by row.
    const int column = tabRow_ == i.row() && tabStart_ >= 0 ? tabStart_ : i.column();
    tabStart_ = tabRow_ = -1;
    setCurrentIndex(model()->index(i.row() + 1, column));
}

void SheetView::noteTab() {
    const QModelIndex i = currentIndex();
    if (!i.isValid())
        return;
    if (tabRow_ != i.row()) {
        tabRow_ = i.row();
        tabStart_ = i.column();
    }
    tabbing_ = true;
}

void SheetView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                            const QList<int>& roles) {
    // While a value is typed the cells around it may change (the findings'
    // marks, the fare table told of the route's change at the next turn):
    // repainted, but the value being typed is the user's, never put back.
    if (state() == EditingState) {
        viewport()->update();
        return;
    }
    QTableView::dataChanged(topLeft, bottomRight, roles);
}

void SheetView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Any other move ends the row being typed.
    if (!std::exchange(tabbing_, false) && current.row() != tabRow_)
        tabStart_ = tabRow_ = -1;
}

void SheetView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != EditingState) {
        moveDown();
        return;
    }
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier)
        noteTab();
    QTableView::keyPressEvent(event);
    tabbing_ = false;
}

void SheetView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Tab moves on without opening the next cell's value: typing replaces
    // it, as everywhere else.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    editorClosed(hint);
}

void SheetView::editorClosed(QAbstractItemDelegate::EndEditHint hint) {
    switch (hint) {
    case QAbstractItemDelegate::SubmitModelCache:
        // Return commits the value and goes on to the next stop, as in a spreadsheet.
        moveDown();
        break;
    case QAbstractItemDelegate::RevertModelCache:
        // Escape drops the value, and with it what was said against it.
        emit delegate_.checked({});
        break;
    case QAbstractItemDelegate::EditNextItem:
        noteTab();
        setCurrentIndex(moveCursor(MoveNext, Qt::NoModifier));
        tabbing_ = false;
        break;
    case QAbstractItemDelegate::EditPreviousItem:
        setCurrentIndex(moveCursor(MovePrevious, Qt::NoModifier));
        break;
    case QAbstractItemDelegate::NoHint:
        break;
    }
}

namespace {

// The name column stays in place, and a view beside it (the readings) with it.
constexpr int kFrozenColumns = kNameColumn + 1;

} // namespace

// The leading columns drawn again over the grid's left edge, on the same
// model and selection, so that they stay while the rest scrolls. A value of
// theirs is typed here, over the grid's own hidden cell, and the keys go
// back to the grid when it is done.
class FrozenColumns : public QTableView {
public:
    explicit FrozenColumns(RouteGrid& grid) : QTableView(&grid), grid_(grid), delegate_(this) {
        setFocusPolicy(Qt::NoFocus);
        verticalHeader()->hide();
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        // A delegate of its own: a delegate's editor signals reach every view
        // that uses it, and the grid's editors are none of this view's business.
        setItemDelegate(&delegate_);
        connect(&delegate_, &CellDelegate::checked, &grid.delegate(), &CellDelegate::checked);
        setEditTriggers(grid.editTriggers());
        setSelectionMode(grid.selectionMode());
        setWordWrap(false);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    }
    bool startEdit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
        return QTableView::edit(index, trigger, event);
    }
    void hideTheRest() {
        if (!model())
            return;
        for (int c = 0; c < model()->columnCount(); ++c)
            setColumnHidden(c, c >= kFrozenColumns);
    }

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        grid_.setFocus();
        grid_.editorClosed(hint);
    }
    // As the grid's own cells: a name being typed is never put back.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles) override {
        if (state() == EditingState)
            viewport()->update();
        else
            QTableView::dataChanged(topLeft, bottomRight, roles);
    }

private:
    RouteGrid& grid_;
    CellDelegate delegate_;
};

RouteGrid::RouteGrid(QWidget* parent) : SheetView(parent), frozen_(new FrozenColumns(*this)) {
    // By pixels: a column scrolled to the left edge would lie under the
    // frozen ones whole.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->stackUnder(frozen_);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section < kFrozenColumns) {
                    frozen_->setColumnWidth(section,
                                            size - (section == kNameColumn ? besideWidth_ : 0));
                    placeFrozen();
                }
            });
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
}

RouteGrid::~RouteGrid() = default;

QTableView& RouteGrid::frozen() {
    return *frozen_;
}

void RouteGrid::setModel(QAbstractItemModel* m) {
    SheetView::setModel(m);
    frozen_->setModel(m);
    frozen_->setSelectionModel(selectionModel());
    frozen_->hideTheRest();
    for (int c = 0; c < kFrozenColumns; ++c)
        frozen_->setColumnWidth(c, columnWidth(c) - (c == kNameColumn ? besideWidth_ : 0));
    if (!m)
        return;
    connect(m, &QAbstractItemModel::modelReset, this, [this] {
        frozen_->hideTheRest();
        fitLater();
    });
    connect(m, &QAbstractItemModel::rowsInserted, this, &RouteGrid::fitLater);
    connect(m, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
                // A mark's colour or tip changes no name.
                if (topLeft.column() <= kNameColumn &&
                    (roles.isEmpty() || roles.contains(Qt::DisplayRole)))
                    fitLater();
            });
    fitNameColumn();
}

void RouteGrid::fitLater() {
    // Measured once for all the names a paste or an undo changes.
    if (fitPending_)
        return;
    fitPending_ = true;
    QMetaObject::invokeMethod(this, &RouteGrid::fitNameColumn, Qt::QueuedConnection);
}

void RouteGrid::fitNameColumn() {
    fitPending_ = false;
    if (!model())
        return;
    const QFontMetrics fm = fontMetrics();
    int width =
        fm.horizontalAdvance(model()->headerData(kNameColumn, Qt::Horizontal).toString()) + 16;
    for (int r = 0; r < model()->rowCount(); ++r)
        width = std::max(
            width, fm.horizontalAdvance(model()->index(r, kNameColumn).data().toString()) + 12);
    // Never so wide that no fare is left to see beside it.
    int beside = besideWanted_;
    if (viewport()->width() > 200) {
        width = std::min(width, viewport()->width() / 2);
        beside = std::min(beside, viewport()->width() / 3);
    }
    const bool besideChanged = std::exchange(besideWidth_, beside) != beside;
    if (width + beside != columnWidth(kNameColumn))
        setColumnWidth(kNameColumn, width + beside);
    else if (besideChanged)
        frozen_->setColumnWidth(kNameColumn, width);
    placeFrozen();
}

void RouteGrid::setBesideNames(QWidget* view, int width) {
    beside_ = view;
    besideWanted_ = width;
    view->setParent(frozen_);
    view->raise();
    view->show();
    fitNameColumn();
}

void RouteGrid::placeFrozen() {
    int width = 0;
    for (int c = 0; c < kFrozenColumns; ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
                         viewport()->height() + horizontalHeader()->height());
    if (beside_)
        beside_->setGeometry(frozen_->columnWidth(kNameColumn), 0, besideWidth_, frozen_->height());
}

void RouteGrid::resizeEvent(QResizeEvent* event) {
    SheetView::resizeEvent(event);
    placeFrozen();
    // The room the names and the readings may take is the viewport's.
    if (beside_)
        fitLater();
}

void RouteGrid::updateGeometries() {
    SheetView::updateGeometries();
    placeFrozen();
}

bool RouteGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (index.isValid() && index.column() < kFrozenColumns && frozen_->isVisible())
        return frozen_->startEdit(index, trigger, event);
    return SheetView::edit(index, trigger, event);
}

void RouteGrid::commitEditor() {
    for (QTableView* view : {static_cast<QTableView*>(this), static_cast<QTableView*>(frozen_)})
        if (QWidget* editor = view->indexWidget(view->currentIndex()))
            editor->clearFocus();
}

void RouteGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid())
        return;
    int frozenWidth = 0;
    for (int c = 0; c < kFrozenColumns; ++c)
        frozenWidth += isColumnHidden(c) ? 0 : columnWidth(c);
    if (index.column() < kFrozenColumns) {
        // Always in sight across; only the rows may need to scroll.
        const int shown = columnAt(frozenWidth + 1);
        SheetView::scrollTo(model()->index(index.row(), shown >= 0 ? shown : index.column()), hint);
        return;
    }
    SheetView::scrollTo(index, hint);
    // A cell come to the left edge would lie under the frozen columns.
    const int under = frozenWidth - visualRect(index).left();
    if (under > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - under);
}

void RouteGrid::moveDown() {
    const QModelIndex i = currentIndex();
    if (!i.isValid())
        return;
    // Below the last stop is the next one to type, as a spreadsheet's next
    // row; it stays only once something is typed in it.
    auto* route = qobject_cast<RouteModel*>(model());
    if (route && i.row() + 1 == route->rowCount() && route->insertStop(i.row())) {
        added_ = i.row() + 1;
        addedAt_ = route->undoStack().index();
    }
    SheetView::moveDown();
}

void RouteGrid::dropUntouchedStop() {
    auto* route = qobject_cast<RouteModel*>(model());
    const int row = std::exchange(added_, -1);
    if (!route || row < 0 || row >= route->rowCount())
        return;
    if (route->undoStack().index() == addedAt_ && route->records()[row] == hy3::Record{})
        route->undoStack().undo();
}

void RouteGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    SheetView::currentChanged(current, previous);
    if (added_ >= 0 && current.row() != added_)
        dropUntouchedStop();
}

} // namespace edit

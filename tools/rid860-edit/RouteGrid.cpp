#include "RouteGrid.h"

#include "CellCheck.h"
#include "RouteModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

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

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    const QVariant mark = index.data(Qt::BackgroundRole);
    if (selected)
        painter->fillRect(option.rect, pal.brush(QPalette::Highlight));
    else if (mark.canConvert<QBrush>())
        painter->fillRect(option.rect, mark.value<QBrush>());
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect r = option.rect.adjusted(3, 0, -3, 0);
    const QFontMetrics& fm = option.fontMetrics;
    const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(r, align | Qt::TextSingleLine,
                      fm.horizontalAdvance(text) > r.width()
                          ? fm.elidedText(text, Qt::ElideRight, r.width())
                          : text);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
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
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

RouteGrid::RouteGrid(QWidget* parent) : QTableView(parent), delegate_(this) {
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
    if (i.row() + 1 < model()->rowCount())
        setCurrentIndex(model()->index(i.row() + 1, i.column()));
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
    QTableView::currentChanged(current, previous);
    if (added_ >= 0 && current.row() != added_)
        dropUntouchedStop();
}

void RouteGrid::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != EditingState) {
        moveDown();
        return;
    }
    QTableView::keyPressEvent(event);
}

void RouteGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // Return commits the value and goes on to the next stop, as in a spreadsheet.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveDown();
    // Escape drops the value, and with it what was said against it.
    if (hint == QAbstractItemDelegate::RevertModelCache)
        emit delegate_.checked({});
}

} // namespace edit

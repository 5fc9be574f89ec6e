#include "ReadingsColumn.h"

#include "CellCheck.h"
#include "RouteWords.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace edit {

namespace {

const QString& checkMark() {
    static const QString mark = QStringLiteral("要確認");
    return mark;
}

// What a typed reading is refused for; empty for none (an empty reading
// takes the route's own reading away).
QString refusal(const QString& text) {
    if (text.trimmed().isEmpty())
        return {};
    return checkReading(text).value_or(QString());
}

} // namespace

QWidget* ReadingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(w))
        connect(line, &QLineEdit::textChanged, this, [this, line](const QString& text) {
            const QString reason = refusal(text);
            line->setStyleSheet(reason.isEmpty() ? QString()
                                                 : QStringLiteral("background: #ffd0d0;"));
            emit checked(reason);
        });
    return w;
}

bool ReadingDelegate::eventFilter(QObject* editor, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Return on a reading that would be refused keeps it open to be put right.
        if (line && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            const QString reason = refusal(line->text());
            if (!reason.isEmpty()) {
                emit checked(reason);
                return true;
            }
        }
    }
    // Not the grid's cell checks: a reading is no name or fare.
    return QStyledItemDelegate::eventFilter(editor, event);
}

void ReadingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // Drawn straight from its texts, as the grid's cells are: a screenful is
    // repainted at every step.
    paintGround(painter, option, index);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    const QFontMetrics& fm = option.fontMetrics;
    QRect r = option.rect.adjusted(3, 0, -3, 0);
    const QColor text = painter->pen().color();
    // Right to left: the mark, the source, then the reading in what is left.
    if (index.data(ReadingsModel::kCheckRole).toBool()) {
        painter->setPen(selected ? text : QColor(176, 0, 0));
        painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, checkMark());
        r.setRight(r.right() - fm.horizontalAdvance(checkMark()) - 4);
    }
    const QString source = index.data(ReadingsModel::kSourceRole).toString();
    if (!source.isEmpty()) {
        painter->setPen(selected ? text : pal.color(QPalette::PlaceholderText));
        painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, source);
        r.setRight(r.right() - fm.horizontalAdvance(source) - 6);
    }
    const QString reading = index.data(Qt::DisplayRole).toString();
    painter->setPen(text);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      fm.horizontalAdvance(reading) > r.width()
                          ? fm.elidedText(reading, Qt::ElideRight, r.width())
                          : reading);
    paintFocus(painter, option);
}

ReadingsColumn::ReadingsColumn(RouteGrid& grid, ReadingsModel& readings)
    : grid_(grid), readings_(readings), delegate_(this) {
    setItemDelegate(&delegate_);
    // Escape, which the sheet tells its own delegate of, drops what was said too.
    connect(&delegate(), &CellDelegate::checked, &delegate_, &CellDelegate::checked);
    setModel(&readings_);
    setAccessibleName(QStringLiteral("読み"));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setFixedHeight(grid.horizontalHeader()->sizeHint().height());
    verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
    // Row for row with the grid, whichever of them scrolls.
    connect(grid.verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, grid.verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::rangeChanged, this,
            [this] { verticalScrollBar()->setValue(grid_.verticalScrollBar()->value()); });
    connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ReadingsColumn::followGrid);
    connect(&readings_, &QAbstractItemModel::modelReset, this, &ReadingsColumn::followGrid);
    grid.setBesideNames(this, preferredWidth());
}

int ReadingsColumn::preferredWidth() const {
    const QFontMetrics fm = fontMetrics();
    return fm.horizontalAdvance(QString(10, QChar(0x3042))) +
           fm.horizontalAdvance(QStringLiteral("利用者")) + fm.horizontalAdvance(checkMark()) + 22;
}

void ReadingsColumn::followGrid() {
    const QModelIndex at = grid_.currentIndex();
    if (!at.isValid() || at.row() >= readings_.rowCount() || currentIndex().row() == at.row())
        return;
    following_ = true;
    // Selected only where the keys are: else the grid's cell is the one selected.
    selectionModel()->setCurrentIndex(readings_.index(at.row(), 0),
                                      hasFocus() ? QItemSelectionModel::ClearAndSelect
                                                 : QItemSelectionModel::Clear);
    following_ = false;
}

void ReadingsColumn::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    SheetView::currentChanged(current, previous);
    // The display and the reading's panel show the stop the keys are at.
    if (!following_ && current.isValid() && grid_.currentIndex().row() != current.row())
        grid_.setCurrentIndex(grid_.model()->index(current.row(), kNameColumn));
}

void ReadingsColumn::editCurrent() {
    const QModelIndex at = grid_.currentIndex();
    if (!at.isValid())
        return;
    setFocus();
    setCurrentIndex(readings_.index(at.row(), 0));
    if (edit(currentIndex(), EditKeyPressed, nullptr))
        back_ = at;
}

std::vector<int> ReadingsColumn::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        rows.push_back(i.row());
    if (rows.empty() && currentIndex().isValid())
        rows.push_back(currentIndex().row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void ReadingsColumn::leave(int column) {
    const int row = currentIndex().isValid() ? currentIndex().row() : grid_.currentIndex().row();
    grid_.setFocus();
    if (row >= 0)
        grid_.setCurrentIndex(grid_.model()->index(row, column));
}

void ReadingsColumn::keyPressEvent(QKeyEvent* event) {
    if (state() != EditingState && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
            return leave(kNameColumn);
        case Qt::Key_Right:
        case Qt::Key_Tab:
            return leave(kTicketColumn);
        default:
            break;
        }
    }
    if (state() != EditingState && event->key() == Qt::Key_Backtab)
        return leave(kNameColumn);
    SheetView::keyPressEvent(event);
    // A key that opened the editor is passed on by the view, and the names'
    // view this column lies in would open its own with it.
    event->accept();
}

void ReadingsColumn::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // One stop's reading corrected from the grid: the stops have the keys again.
    if (const QModelIndex back = std::exchange(back_, {}); back.isValid()) {
        if (hint == QAbstractItemDelegate::RevertModelCache)
            editorClosed(hint);
        grid_.setFocus();
        grid_.setCurrentIndex(back);
        selectionModel()->clearSelection();
        return;
    }
    // Tab and Shift+Tab take the reading and go on across the row, as in the grid.
    if (hint == QAbstractItemDelegate::EditNextItem)
        return leave(kTicketColumn);
    if (hint == QAbstractItemDelegate::EditPreviousItem)
        return leave(kNameColumn);
    editorClosed(hint);
}

} // namespace edit

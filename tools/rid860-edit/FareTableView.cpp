/*
 * Shows the fare triangle as an editable sheet on a page with a caption. The view gives the cursor
 * a first cell whenever it has none, and translates table cells into places in the route's grid.
 * The model's reset signal drives both classes: the view looks for a starting cell again, and the
 * page rewrites its caption from the model's orientation.
 */
#include "FareTableView.h"

#include "CellEdits.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace edit {

FareTableView::FareTableView(FareTableModel& table, QWidget* parent)
    : SheetView(parent), table_(table) {
    setModel(&table_);
    // Every column as wide as a four-digit fare: a 301-stop table is laid
    // out without measuring its 90,000 cells.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(
        fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 6);
    horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Connected after setModel, so the view's own reset has already dropped the current cell when
    // this runs. A hidden view waits for showEvent instead.
    connect(&table_, &QAbstractItemModel::modelReset, this, [this] {
        if (isVisible())
            startAtFirstFare();
    });
}

void FareTableView::showEvent(QShowEvent* event) {
    SheetView::showEvent(event);
    startAtFirstFare();
}

void FareTableView::startAtFirstFare() {
    // A cell already chosen is kept. With fewer than two stops there is no pair to hold a fare.
    if (currentIndex().isValid() || table_.rowCount() < 2)
        return;
    // The first fare is from stop 0 to stop 1: row 1, column 0 when alighting stops run down, row
    // 0, column 1 when they run across.
    setCurrentIndex(table_.orientation() == faretable::Orientation::AlightingDown
                        ? table_.index(1, 0)
                        : table_.index(0, 1));
}

// Gives nullopt where the model keeps no route cell, so callers must expect places without one.
std::optional<CellPlace> FareTableView::placeOf(int row, int column) const {
    const auto cell = table_.routeCell(row, column);
    if (!cell)
        return std::nullopt;
    return CellPlace{cell->stop, gridColumnOf(cell->column)};
}

FareTablePage::FareTablePage(FareTableModel& table, QWidget* parent) : QWidget(parent) {
    view_ = new FareTableView(table);
    caption_ = new QLabel;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(caption_);
    layout->addWidget(view_, 1);
    connect(&table, &QAbstractItemModel::modelReset, this, &FareTablePage::showOrientation);
    // Needs view_ and caption_ already made; called once by hand because no reset has come yet.
    showOrientation();
}

void FareTablePage::showOrientation() {
    caption_->setText(view_->table().orientation() == faretable::Orientation::AlightingDown
                          ? QStringLiteral("縦に降りる停留所、横に乗る停留所（整理券番号つき）")
                          : QStringLiteral("縦に乗る停留所（整理券番号つき）、横に降りる停留所"));
}

} // namespace edit

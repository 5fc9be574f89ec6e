#pragma once

// The 運賃表 page: the route as the operator's triangle, typed into as the
// grid is, the stops' names upright over the columns as on a posted table.

#include "CellEdits.h"
#include "FareTableModel.h"
#include "RouteGrid.h"

class QLabel;

namespace edit {

class FareTableView : public SheetView {
    Q_OBJECT
public:
    explicit FareTableView(FareTableModel& table, QWidget* parent = nullptr);
    FareTableModel& table() { return table_; }
    // Where each cell of the table lies in the route's grid.
    std::optional<CellPlace> placeOf(int row, int column) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A table without a current cell (new, turned round, its route's stops
    // changed) starts at its first fare: the cell to type first.
    void startAtFirstFare();

    FareTableModel& table_;
};

// The page that holds the view and says which way it runs.
class FareTablePage : public QWidget {
    Q_OBJECT
public:
    explicit FareTablePage(FareTableModel& table, QWidget* parent = nullptr);
    FareTableView& view() { return *view_; }
    void showOrientation();

private:
    FareTableView* view_;
    QLabel* caption_;
};

} // namespace edit

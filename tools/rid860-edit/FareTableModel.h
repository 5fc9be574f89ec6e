#pragma once

// The route as the operator's fare table (運賃表): a row and a column per
// stop, the fare of each boarding and alighting stop in the triangle. Each
// cell is a view of the route's own cell (FareTable.h): editing it edits the
// route through its undo stack, and boarding stops of one ticket number show
// the one value they share. A pasted triangle fills the whole route in one step.

#include "RouteModel.h"
#include "hy3tool/FareTable.h"

#include <QAbstractTableModel>

namespace edit {

class FareTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FareTableModel(RouteModel& route, QObject* parent = nullptr);

    faretable::Orientation orientation() const { return orientation_; }
    void setOrientation(faretable::Orientation orientation);

    // The route's cell behind table cell (row, column), when it keeps one.
    std::optional<faretable::RouteCell> routeCell(int row, int column) const;

    // Fills the route's fares from a pasted block; false with why (in
    // Japanese) when the block is no triangle of this route. A new route
    // with nothing in it takes the table's stops and their names. `said`
    // tells what was found: its orientation, its stops and fares.
    bool paste(const CellBlock& block, QString* why, QString* said);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    void routeCellsChanged();
    // A route with nothing in it yet; one whose stops issue ticket numbers.
    bool blank() const;
    bool numbered() const;

    RouteModel& route_;
    faretable::Orientation orientation_ = faretable::Orientation::AlightingDown;
    bool changePending_ = false;
    mutable int numbered_ = -1; // -1: not known since the last change
    bool headersChanged_ = false;
};

// A stop's name written top to bottom, a character a line, as a posted
// table heads its columns.
QString verticalText(const QString& text);

} // namespace edit

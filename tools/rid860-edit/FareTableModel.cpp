#include "FareTableModel.h"

#include <QBrush>
#include <QColor>

namespace edit {

using faretable::Orientation;

QString verticalText(const QString& text) {
    QString out;
    for (const uint c : text.toUcs4()) {
        if (!out.isEmpty())
            out += u'\n';
        // Lines that run across a name run down it when it stands upright.
        if (c == u'ー' || c == u'－' || c == u'―' || c == u'-' || c == u'〜' || c == u'～')
            out += QChar(u'｜');
        else
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    return out;
}

FareTableModel::FareTableModel(RouteModel& route, QObject* parent)
    : QAbstractTableModel(parent), route_(route) {
    // A value typed anywhere may be a fare of the table or a ticket number
    // that moves a whole row of it: the table is looked at anew, only the
    // cells on screen being asked again.
    connect(&route_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft) {
        // The names and ticket numbers head the table's rows and columns.
        headersChanged_ = headersChanged_ || topLeft.column() <= kTicketColumn;
        // Many cells change in one go (a paste, the marks of the
        // findings): the table is told once, at the next turn.
        if (!changePending_) {
            changePending_ = true;
            QMetaObject::invokeMethod(this, &FareTableModel::routeCellsChanged,
                                      Qt::QueuedConnection);
        }
    });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&route_, signal, this, [this] {
            numbered_ = -1;
            beginResetModel();
            endResetModel();
        });
    connect(&route_, &QAbstractItemModel::modelReset, this, [this] {
        numbered_ = -1;
        beginResetModel();
        endResetModel();
    });
}

void FareTableModel::routeCellsChanged() {
    changePending_ = false;
    const int n = rowCount();
    if (n == 0)
        return;
    emit dataChanged(index(0, 0), index(n - 1, n - 1));
    if (std::exchange(headersChanged_, false)) {
        emit headerDataChanged(Qt::Horizontal, 0, n - 1);
        emit headerDataChanged(Qt::Vertical, 0, n - 1);
    }
}

void FareTableModel::setOrientation(Orientation orientation) {
    if (orientation == orientation_)
        return;
    beginResetModel();
    orientation_ = orientation;
    endResetModel();
}

std::optional<faretable::RouteCell> FareTableModel::routeCell(int row, int column) const {
    const auto [b, a] = faretable::pairAt(orientation_, row, column);
    return faretable::cellOf(route_.records(), b, a);
}

bool FareTableModel::blank() const {
    return std::all_of(route_.records().begin(), route_.records().end(),
                       [](const hy3::Record& r) { return r == hy3::Record{}; });
}

bool FareTableModel::numbered() const {
    if (numbered_ < 0)
        numbered_ = std::any_of(route_.records().begin(), route_.records().end(),
                                [](const hy3::Record& r) { return r.ticket > 0; });
    return numbered_ > 0;
}

bool FareTableModel::paste(const CellBlock& block, QString* why, QString* said) {
    // A new route takes its stops from the table, of whatever size.
    const bool empty = blank();
    const auto table = faretable::readTriangle(block, empty ? 0 : route_.rowCount(), why);
    if (!table)
        return false;
    const auto filled = faretable::withTable(route_.records(), *table, why);
    if (!filled)
        return false;
    const bool numbered = std::any_of(route_.records().begin(), route_.records().end(),
                                      [](const hy3::Record& r) { return r.ticket > 0; });
    int fares = 0;
    for (const auto& row : table->fares)
        fares += static_cast<int>(
            std::count_if(row.begin(), row.end(), [](const auto& f) { return f.has_value(); }));
    route_.changeTo(*filled, QStringLiteral("運賃表の貼り付け"));
    if (said)
        *said = QStringLiteral("%1の運賃表として貼り付けました（停留所%2、運賃%3）%4")
                    .arg(table->orientation == Orientation::AlightingDown
                             ? QStringLiteral("降りる停留所が縦、乗る停留所が横")
                             : QStringLiteral("乗る停留所が縦、降りる停留所が横"))
                    .arg(table->stops)
                    .arg(fares)
                    .arg(numbered ? QString()
                                  : QStringLiteral("。整理券番号は運賃の区間ごとに付けました")) +
                (empty ? QStringLiteral("。停留所は運賃表から取りました") : QString());
    return true;
}

int FareTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : route_.rowCount();
}

int FareTableModel::columnCount(const QModelIndex& parent) const {
    return rowCount(parent);
}

QVariant FareTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const auto cell = routeCell(index.row(), index.column());
    const auto [b, a] = faretable::pairAt(orientation_, index.row(), index.column());
    if (!cell) {
        // A route without ticket numbers yet is typed into all the same
        // (numbered by stop at its first fare).
        const bool open = b < a && !numbered();
        if (role == Qt::BackgroundRole && !open)
            return QBrush(b == a ? QColor(216, 216, 216) : QColor(238, 238, 238));
        if (role == Qt::ToolTipRole && b < a)
            return open ? QStringLiteral("最初の運賃で整理券番号を停留所ごとに付けます")
                        : QStringLiteral("停留所%1は整理券を発行しません").arg(b + 1);
        if (role == kCheckColumnRole && open)
            return gridColumnOf(1);
        return {};
    }
    const qint16 fare = route_.records()[static_cast<size_t>(cell->stop)]
                            .columns[static_cast<size_t>(cell->column - 1)];
    const int gridColumn = gridColumnOf(cell->column);
    switch (role) {
    case Qt::DisplayRole:
        // A blank cell of the display is a fare not entered; it is marked.
        return fare == 0 ? QString() : QString::number(fare);
    case Qt::EditRole:
        return QString::number(fare);
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (!route_.markOf(cell->stop, gridColumn).isEmpty())
            return QBrush(QColor(255, 224, 160));
        return {};
    case Qt::ToolTipRole: {
        const QString where = QStringLiteral("停留所%1から停留所%2まで（整理券%3）")
                                  .arg(b + 1)
                                  .arg(a + 1)
                                  .arg(cell->column);
        const QString mark = route_.markOf(cell->stop, gridColumn);
        return mark.isEmpty() ? where : where + u'\n' + mark;
    }
    case kCheckColumnRole:
        return gridColumn;
    default:
        return {};
    }
}

QVariant FareTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || section < 0 || section >= rowCount())
        return {};
    const hy3::Record& stop = route_.records()[static_cast<size_t>(section)];
    // The boarding stops carry their ticket numbers, as the table is read by them.
    const bool boarding =
        (orientation == Qt::Horizontal) == (orientation_ == Orientation::AlightingDown);
    if (orientation == Qt::Vertical)
        return boarding ? faretable::stopLabel(stop) : route_.cellText(section, kNameColumn);
    const QString name = verticalText(route_.cellText(section, kNameColumn));
    return boarding && stop.ticket > 0 ? QString::number(stop.ticket) + u'\n' + name : name;
}

Qt::ItemFlags FareTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const auto [b, a] = faretable::pairAt(orientation_, index.row(), index.column());
    if (!routeCell(index.row(), index.column()) && !(b < a && !numbered()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool FareTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const auto cell = routeCell(index.row(), index.column());
    if (cell)
        return route_.setCellText(cell->stop, gridColumnOf(cell->column), value.toString());
    const auto [b, a] = faretable::pairAt(orientation_, index.row(), index.column());
    if (b >= a || numbered())
        return false;
    // The first fare of a route without ticket numbers: stop k issues
    // ticket k, in the same step as the fare.
    const CellVerdict v = checkCell(gridColumnOf(1), value.toString());
    if (!v.value) {
        emit route_.refused(a, gridColumnOf(b + 1), v.reason);
        return false;
    }
    std::vector<hy3::Record> records = route_.records();
    if (records.size() > static_cast<size_t>(hy3::kColumns))
        return false;
    for (size_t k = 0; k < records.size(); ++k)
        records[k].ticket = static_cast<qint16>(k + 1);
    records[static_cast<size_t>(a)].columns[static_cast<size_t>(b)] = v.value->number;
    route_.changeTo(records, QStringLiteral("整理券番号（停留所ごと）と運賃"));
    return true;
}

} // namespace edit

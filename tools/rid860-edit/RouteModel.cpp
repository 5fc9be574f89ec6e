/*
 * Holds the route as records beside a parallel list of their decoded names, and serves both to the
 * views as a table. An edit is first checked and worked out on a copy of the rows it touches, then
 * pushed on the undo stack as the replacement of one run of rows. In this code only reset and
 * splice write the records, and both end with routeChanged. Rows and columns count from 0 inside,
 * while messages and undo texts count stops from 1.
 */
#include "RouteModel.h"

#include "EditCommands.h"
#include "companion/Cp932.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace edit {

namespace {

// Not for the name column, which has no number: store keeps it away. Value columns count from 1
// and the array from 0, hence the minus one.
qint16& numberOf(hy3::Record& r, int column) {
    return column == kTicketColumn ? r.ticket : r.columns[valueColumnOf(column) - 1];
}

void store(hy3::Record& r, int column, const CellValue& v) {
    if (column == kNameColumn)
        r.name = v.name;
    else
        numberOf(r, column) = v.number;
}

} // namespace

RouteModel::RouteModel(QObject* parent) : QAbstractTableModel(parent) {}

// Loads another route, which cannot be undone. Records past kMaxRecords are dropped, so the limit
// the edit methods check against holds from the start.
void RouteModel::reset(std::vector<hy3::Record> records) {
    beginResetModel();
    records_ = std::move(records);
    if (records_.size() > static_cast<size_t>(hy3::kMaxRecords))
        records_.resize(hy3::kMaxRecords);
    names_.clear();
    for (const auto& r : records_)
        names_.push_back(Cp932::decodeLenient(r.name));
    marks_.clear();
    endResetModel();
    // The old commands speak of rows of the previous route and must not be replayed on this one.
    // The signal comes last, when the stack is already empty.
    undo_.clear();
    undo_.setClean();
    emit routeChanged();
}

// Does not check its arguments: the callers keep row and column inside the grid.
QString RouteModel::cellText(int row, int column) const {
    const hy3::Record& r = records_[row];
    if (column == kNameColumn)
        return names_[row];
    if (column == kTicketColumn)
        return QString::number(r.ticket);
    return QString::number(r.columns[valueColumnOf(column) - 1]);
}

// Returns false so that a caller can report and leave in one statement. The signal goes out even
// when no `out` is given, as from setData.
bool RouteModel::refuse(int row, int column, const QString& reason, QString* out) {
    if (out)
        *out = reason;
    emit refused(row, column, reason);
    return false;
}

// Replaces `count` rows from `first` by `with`: a count of 0 inserts, an empty `with` removes. The
// old rows are copied into the command before the push, which runs it at once.
void RouteModel::push(int first, int count, std::vector<hy3::Record> with, const QString& text) {
    std::vector<hy3::Record> before(records_.begin() + first, records_.begin() + first + count);
    undo_.push(new SpliceCommand(*this, first, std::move(before), std::move(with), text));
}

bool RouteModel::setCellText(int row, int column, const QString& text, QString* reason) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kGridColumns)
        return refuse(row, column, QStringLiteral("そのセルはありません"), reason);
    // A name the file keeps in one of code page 932's duplicate codes reads
    // back as the same text; taking it again must not change its bytes.
    if (column == kNameColumn && text == names_[row])
        return true;
    const CellVerdict v = checkCell(column, text);
    if (!v.value)
        return refuse(row, column, v.reason, reason);
    hy3::Record r = records_[row];
    store(r, column, *v.value);
    if (r == records_[row])
        return true; // the same value again is no change to undo
    const QString what = column == kNameColumn ? QStringLiteral("停留所名")
                         : column == kTicketColumn
                             ? QStringLiteral("整理券")
                             : QStringLiteral("列%1").arg(valueColumnOf(column));
    push(row, 1, {std::move(r)}, QStringLiteral("停留所%1の%2").arg(row + 1).arg(what));
    return true;
}

// All or nothing: the cells are written to a copy, and one refused cell leaves the route
// untouched. A row equal to rowCount() is allowed and pastes below the last stop.
bool RouteModel::pasteBlock(int row, int column, const CellBlock& block, QString* reason) {
    if (block.empty())
        return true;
    // Rows of the block may differ in length; the longest must fit, and a shorter one leaves the
    // cells beyond its end as they were.
    qsizetype width = 0;
    for (const auto& cells : block)
        width = std::max(width, cells.size());
    if (row < 0 || row > rowCount() || column < 0 || column >= kGridColumns)
        return refuse(row, column, QStringLiteral("貼り付ける位置がありません"), reason);
    if (column + width > kGridColumns)
        return refuse(row, column,
                      QStringLiteral("貼り付ける%1列が表の右端を越えます（あと%2列）")
                          .arg(width)
                          .arg(kGridColumns - column),
                      reason);
    const int height = static_cast<int>(block.size());
    if (row + height > hy3::kMaxRecords)
        return refuse(row, column,
                      QStringLiteral("貼り付けると停留所が%1を越えます").arg(hy3::kMaxRecords),
                      reason);
    // Pasting 4 rows at row 8 of 10 stops gives 2 existing rows; `with` then grows by 2 blank
    // records, and the push replaces two rows and adds two.
    const int existing = std::min(height, rowCount() - row);
    std::vector<hy3::Record> with(records_.begin() + row, records_.begin() + row + existing);
    with.resize(height);
    for (int i = 0; i < height; ++i) {
        for (qsizetype j = 0; j < block[i].size(); ++j) {
            const int c = column + static_cast<int>(j);
            // An unchanged name keeps the bytes already copied into `with`. The row test comes
            // first because rows being added have no entry in names_.
            if (c == kNameColumn && row + i < rowCount() && block[i][j] == names_[row + i])
                continue;
            const CellVerdict v = checkCell(c, block[i][j]);
            if (!v.value)
                return refuse(row + i, c,
                              QStringLiteral("停留所%1の%2列目: %3")
                                  .arg(row + i + 1)
                                  .arg(j + 1)
                                  .arg(v.reason),
                              reason);
            store(with[i], c, *v.value);
        }
    }
    // The heights are compared first: with rows to add, the comparison would run past the end of
    // the records, and an added row is a change even when blank.
    if (existing == height && std::equal(with.begin(), with.end(), records_.begin() + row))
        return true;
    push(row, existing, std::move(with), QStringLiteral("貼り付け"));
    return true;
}

bool RouteModel::insertStop(int after, QString* reason) {
    if (rowCount() >= hy3::kMaxRecords)
        return refuse(after, 0, QStringLiteral("停留所は%1までです").arg(hy3::kMaxRecords), reason);
    // An `after` of -1 puts the stop at the top, and one past the end puts it last.
    const int at = std::clamp(after + 1, 0, rowCount());
    push(at, 0, {hy3::Record{}}, QStringLiteral("停留所の追加"));
    return true;
}

// Makes several edits one undo step by replacing the whole run from the topmost to the lowest
// edited row. Edits in rows 3 and 7 push five rows; those between go back unchanged.
bool RouteModel::setCells(const std::vector<CellEdit>& edits, const QString& text,
                          QString* reason) {
    if (edits.empty())
        return true;
    int top = rowCount(), bottom = -1;
    for (const CellEdit& e : edits) {
        if (e.row < 0 || e.row >= rowCount() || e.column < 0 || e.column >= kGridColumns)
            return refuse(e.row, e.column, QStringLiteral("そのセルはありません"), reason);
        top = std::min(top, e.row);
        bottom = std::max(bottom, e.row);
    }
    std::vector<hy3::Record> with(records_.begin() + top, records_.begin() + bottom + 1);
    for (const CellEdit& e : edits) {
        if (e.column == kNameColumn && e.text == names_[e.row])
            continue;
        const CellVerdict v = checkCell(e.column, e.text);
        if (!v.value)
            return refuse(e.row, e.column,
                          QStringLiteral("停留所%1: %2").arg(e.row + 1).arg(v.reason), reason);
        store(with[e.row - top], e.column, *v.value);
    }
    if (std::equal(with.begin(), with.end(), records_.begin() + top))
        return true;
    push(top, bottom - top + 1, std::move(with), text);
    return true;
}

bool RouteModel::insertStop(int after, NewStopTicket ticket, QString* reason) {
    QString why;
    const auto route = withStopInserted(records_, after, ticket, &why);
    if (!route)
        return refuse(after, kTicketColumn, why, reason);
    // `after` counts from 0, the new stop lies one below it and the text counts from 1, hence plus
    // 2: after row 4 comes stop 6.
    changeTo(*route,
             QStringLiteral("停留所%1の挿入").arg(std::clamp(after + 2, 1, rowCount() + 1)));
    return true;
}

bool RouteModel::removeNumberedStop(int row, QString* reason) {
    QString why;
    const auto route = withStopRemoved(records_, row, &why);
    if (!route)
        return refuse(row, 0, why, reason);
    changeTo(*route, QStringLiteral("停留所%1の削除").arg(row + 1));
    return true;
}

// Pushes only the stretch where the two routes differ, found by matching rows from both ends. From
// A B C to A X B C the head is 1 and the tail 2, so X alone is inserted at row 1.
void RouteModel::changeTo(const std::vector<hy3::Record>& records, const QString& text) {
    Q_ASSERT(records.size() <= static_cast<size_t>(hy3::kMaxRecords));
    const size_t n = records_.size(), m = records.size();
    size_t head = 0;
    while (head < n && head < m && records_[head] == records[head])
        ++head;
    size_t tail = 0;
    // The tail may not reach into the head. From A A to A A A the head takes 2 and leaves the tail
    // 0; counted freely, the tail would match the same rows again and the replaced count would go
    // negative.
    while (tail < n - head && tail < m - head && records_[n - 1 - tail] == records[m - 1 - tail])
        ++tail;
    if (head == n && head == m)
        return;
    push(static_cast<int>(head), static_cast<int>(n - head - tail),
         std::vector<hy3::Record>(records.begin() + static_cast<std::ptrdiff_t>(head),
                                  records.end() - static_cast<std::ptrdiff_t>(tail)),
         text);
}

bool RouteModel::removeStop(int row, QString* reason) {
    if (row < 0 || row >= rowCount())
        return refuse(row, 0, QStringLiteral("削除する停留所がありません"), reason);
    push(row, 1, {}, QStringLiteral("停留所%1の削除").arg(row + 1));
    return true;
}

// Unlike reset this can be undone. It pushes a step even when the records are the same, and the
// caller must keep to kMaxRecords.
void RouteModel::replaceAll(std::vector<hy3::Record> records, const QString& text) {
    Q_ASSERT(records.size() <= static_cast<size_t>(hy3::kMaxRecords));
    push(0, rowCount(), std::move(records), text);
}

// The bounds are inclusive and are clipped to the grid; a range wholly outside the rows gives an
// empty block.
CellBlock RouteModel::copyBlock(int top, int left, int bottom, int right) const {
    CellBlock block;
    for (int r = std::max(0, top); r <= std::min(bottom, rowCount() - 1); ++r) {
        QStringList cells;
        for (int c = std::max(0, left); c <= std::min(right, kGridColumns - 1); ++c)
            cells << cellText(r, c);
        block.push_back(cells);
    }
    return block;
}

void RouteModel::setMarks(QHash<quint32, QString> marks) {
    // From here `marks` holds the old marks and the member the new ones, so a view that asks
    // during the signals below gets the new state.
    std::swap(marks_, marks);
    // Repaint only the cells whose mark came, went or changed: a typed value
    // changes a finding or two of a route's hundreds.
    const auto changed = [this](quint32 key) {
        // The key has the column in its low eight bits and the row above them: 773 is row 3,
        // column 5. A mark may name a row that has since gone, so the range is tested before an
        // index is made.
        const int r = static_cast<int>(key >> 8), c = static_cast<int>(key & 0xFF);
        if (r < rowCount() && c < kGridColumns)
            emit dataChanged(index(r, c), index(r, c), {Qt::BackgroundRole, Qt::ToolTipRole});
    };
    // This pass finds marks that went or changed their text, the next one those that are new, so
    // no cell is reported twice.
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        const auto now = marks_.constFind(it.key());
        if (now == marks_.cend() || *now != *it)
            changed(it.key());
    }
    for (auto it = marks_.cbegin(); it != marks_.cend(); ++it)
        if (!marks.contains(it.key()))
            changed(it.key());
}

// Overwrites the rows both sides have, then inserts or removes the rest. With 4 rows for 2 at row
// 8, rows 8 and 9 change and 10 and 11 are inserted. Going without a model reset lets views keep
// their selection and current cell.
void RouteModel::splice(int first, int count, const std::vector<hy3::Record>& with) {
    const int m = static_cast<int>(with.size());
    const int common = std::min(count, m);
    for (int i = 0; i < common; ++i) {
        records_[first + i] = with[i];
        names_[first + i] = Cp932::decodeLenient(with[i].name);
    }
    if (common > 0)
        emit dataChanged(index(first, 0), index(first + common - 1, kGridColumns - 1));
    if (m > count) {
        beginInsertRows({}, first + count, first + m - 1);
        records_.insert(records_.begin() + first + count, with.begin() + count, with.end());
        // names_ must stay as long as records_, and be filled before endInsertRows, when views may
        // read the new rows.
        names_.insert(names_.begin() + first + count, m - count, QString());
        for (int i = count; i < m; ++i)
            names_[first + i] = Cp932::decodeLenient(with[i].name);
        endInsertRows();
    } else if (m < count) {
        beginRemoveRows({}, first + m, first + count - 1);
        records_.erase(records_.begin() + first + m, records_.begin() + first + count);
        names_.erase(names_.begin() + first + m, names_.begin() + first + count);
        endRemoveRows();
    }
    emit routeChanged();
}

// A table's cells have no children, so a valid parent has no rows.
int RouteModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int RouteModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kGridColumns;
}

QVariant RouteModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The editor starts from the very text shown, so committing it untouched compares equal in
        // setCellText and adds no undo step.
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return index.column() == kNameColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                             : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        if (marks_.contains(cellKey(index.row(), index.column())))
            return QBrush(QColor(255, 224, 160));
        return {};
    }
    case Qt::ToolTipRole:
        return markOf(index.row(), index.column());
    // CellDelegate checks typed text as this column; here it is simply the cell's own.
    case kCheckColumnRole:
        return index.column();
    default:
        return {};
    }
}

QVariant RouteModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == kNameColumn)
        return QStringLiteral("停留所名");
    if (section == kTicketColumn)
        return QStringLiteral("整理券");
    return valueColumnOf(section);
}

Qt::ItemFlags RouteModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool RouteModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // False means the value was refused; the reason travels by the refused signal, since this
    // interface has no place for it.
    return setCellText(index.row(), index.column(), value.toString());
}

} // namespace edit

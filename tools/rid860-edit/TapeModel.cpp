/*
 * Shows a tape's entries as a table and makes each accepted edit one undoable step. An edit checks
 * its arguments and gives push whole new entries; push keeps the old ones in a command, and
 * putting that on the undo stack runs its redo at once, which calls splice. Doing, undoing and
 * redoing therefore take the same path and send views the same signals. An entry's stop is
 * derived, not held in the entry: findStops gets it from the function given to setRoute and
 * repeats that when the step flags change. The undo stack is the caller's, not the model's.
 */
#include "TapeModel.h"

#include "companion/ControlText.h"

#include <QBrush>
#include <QColor>
#include <QUndoCommand>

#include <algorithm>

namespace edit {

namespace {

// Entries first..first+before.size()-1 replaced by `after`.
class TapeSplice : public QUndoCommand {
public:
    // Whole entries are held, so undo gives back every field. The position is a plain row number,
    // which fits because the stack runs its commands strictly in order. The model must outlive the
    // command.
    TapeSplice(TapeModel& model, int first, std::vector<TapeEntry> before,
               std::vector<TapeEntry> after, const QString& text)
        : QUndoCommand(text), model_(model), first_(first), before_(std::move(before)),
          after_(std::move(after)) {}
    void undo() override { model_.splice(first_, static_cast<int>(after_.size()), before_); }
    void redo() override { model_.splice(first_, static_cast<int>(before_.size()), after_); }

private:
    TapeModel& model_;
    int first_;
    std::vector<TapeEntry> before_, after_;
};

} // namespace

TapeModel::TapeModel(QUndoStack& undo, QObject* parent)
    : QAbstractTableModel(parent), undo_(undo) {}

// Leaves the undo stack alone. Commands already on it refer to the old entries by row, so they
// must not be undone or redone afterwards.
void TapeModel::reset(std::vector<TapeEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    findStops(true);
    endResetModel();
    emit tapeChanged();
}

void TapeModel::setRoute(QStringList stopNames, StopsOf stopsOf) {
    stopNames_ = std::move(stopNames);
    stopsOf_ = std::move(stopsOf);
    // The function may be a new one while the step flags are the same, so the stops are worked out
    // regardless.
    findStops(true);
    if (!entries_.empty())
        emit dataChanged(index(0, kStopColumn), index(rowCount() - 1, kStopColumn));
}

// New names leave the stop numbers as they are, so findStops is not needed and only the stop
// column is painted again.
void TapeModel::setStopNames(QStringList stopNames) {
    if (stopNames == stopNames_)
        return;
    stopNames_ = std::move(stopNames);
    if (!entries_.empty())
        emit dataChanged(index(0, kStopColumn), index(rowCount() - 1, kStopColumn));
}

void TapeModel::setChimeNames(QStringList names) {
    chimeNames_ = std::move(names);
    if (!entries_.empty())
        emit dataChanged(index(0, kChimeColumn), index(rowCount() - 1, kChimeColumn));
}

bool TapeModel::findStops(bool always) {
    // Only the step flags tell the stops: an edited text keeps them.
    std::vector<qint16> steps;
    steps.reserve(entries_.size());
    for (const TapeEntry& e : entries_)
        steps.push_back(e.StepFlag);
    if (!always && steps == steps_)
        return false;
    steps_ = std::move(steps);
    stops_ = stopsOf_ ? stopsOf_(entries_) : std::vector<int>();
    // Entries the function gave no stop for get 0, and so do all of them when there is no
    // function.
    stops_.resize(entries_.size(), 0);
    return true;
}

void TapeModel::push(int first, int count, std::vector<TapeEntry> with, const QString& text) {
    // Copied before the push, since the push already replaces these entries.
    std::vector<TapeEntry> before(entries_.begin() + first, entries_.begin() + first + count);
    undo_.push(new TapeSplice(*this, first, std::move(before), std::move(with), text));
}

// Entries present on both sides are overwritten in place; only the difference in length is removed
// or inserted, so rows that stay keep a view's selection. With first = 2, count = 3 and one new
// entry, row 2 is overwritten and rows 3 and 4 go.
void TapeModel::splice(int first, int count, const std::vector<TapeEntry>& with) {
    const int added = static_cast<int>(with.size());
    const int common = std::min(count, added);
    std::copy(with.begin(), with.begin() + common, entries_.begin() + first);
    if (added < count) {
        beginRemoveRows({}, first + added, first + count - 1);
        entries_.erase(entries_.begin() + first + added, entries_.begin() + first + count);
        endRemoveRows();
    } else if (added > count) {
        beginInsertRows({}, first + count, first + added - 1);
        entries_.insert(entries_.begin() + first + count, with.begin() + count, with.end());
        endInsertRows();
    }
    if (common > 0)
        emit dataChanged(index(first, 0), index(first + common - 1, kColumns - 1));
    // A step flag moves every later entry's stop: their stop column anew.
    if (findStops() && first < rowCount())
        emit dataChanged(index(first, kStopColumn), index(rowCount() - 1, kStopColumn));
    emit tapeChanged();
}

bool TapeModel::setText(int row, const QString& text, QString* reason) {
    if (row < 0 || row >= rowCount())
        return false;
    if (text.size() > kMaxTapeTextChars) {
        if (reason)
            *reason = QStringLiteral("放送の文は %1 文字までです（%2 文字）")
                          .arg(kMaxTapeTextChars)
                          .arg(text.size());
        return false;
    }
    // Unchanged text counts as accepted but adds no undo step.
    if (text == entries_[static_cast<size_t>(row)].Text)
        return true;
    TapeEntry e = entries_[static_cast<size_t>(row)];
    e.Text = text;
    push(row, 1, {e}, QStringLiteral("放送%1の文").arg(row + 1));
    return true;
}

bool TapeModel::setStep(int row, bool step) {
    if (row < 0 || row >= rowCount())
        return false;
    TapeEntry e = entries_[static_cast<size_t>(row)];
    // Only 1 counts as set. A flag of 2 stays 2 when the step is switched off, as it is off
    // already, and becomes 1 when it is switched on.
    if ((e.StepFlag == 1) == step)
        return true;
    e.StepFlag = step ? 1 : 0;
    push(row, 1, {e}, QStringLiteral("放送%1の送り").arg(row + 1));
    return true;
}

bool TapeModel::setChime(int row, int flag) {
    if (row < 0 || row >= rowCount() || flag < 0 || flag > 3)
        return false;
    TapeEntry e = entries_[static_cast<size_t>(row)];
    if (e.SoundFlag == flag)
        return true;
    e.SoundFlag = static_cast<qint16>(flag);
    push(row, 1, {e}, QStringLiteral("放送%1のチャイム").arg(row + 1));
    return true;
}

bool TapeModel::insertEntry(int after, const TapeEntry& entry) {
    if (after < -1 || after >= rowCount())
        return false;
    // Replacing no entries makes the splice a plain insertion; after = -1 puts the entry at row 0.
    push(after + 1, 0, {entry}, QStringLiteral("放送の追加"));
    return true;
}

bool TapeModel::removeEntries(int first, int count) {
    if (first < 0 || count <= 0 || first + count > rowCount())
        return false;
    push(first, count, {}, QStringLiteral("放送%1の削除").arg(first + 1));
    return true;
}

bool TapeModel::moveEntry(int row, int by) {
    const int other = row + by;
    if ((by != -1 && by != 1) || row < 0 || row >= rowCount() || other < 0 || other >= rowCount())
        return false;
    // One splice of equal length exchanges the pair: row = 3 with by = -1 writes the old entries 3
    // and 2 to rows 2 and 3. Views see changed data and no moved row, so a selection stays at its
    // row number.
    const int first = std::min(row, other);
    std::vector<TapeEntry> swapped{entries_[static_cast<size_t>(first + 1)],
                                   entries_[static_cast<size_t>(first)]};
    push(first, 2, std::move(swapped), QStringLiteral("放送%1の移動").arg(row + 1));
    return true;
}

void TapeModel::replaceAll(std::vector<TapeEntry> entries, const QString& text) {
    push(0, rowCount(), std::move(entries), text);
}

// splice signals inserted rows before stops_ is renewed, so a view may ask for a row that stops_
// does not have yet; it gets 0.
int TapeModel::stopOf(int row) const {
    return row >= 0 && row < static_cast<int>(stops_.size()) ? stops_[static_cast<size_t>(row)] : 0;
}

// Only the first finding is returned, and the refusals are tested first so that the milder notice
// cannot hide one. Entries from reset or replaceAll have not passed setText, so the length is
// tested here too.
QString TapeModel::checkOf(int row, bool* refused) const {
    if (refused)
        *refused = false;
    if (row < 0 || row >= rowCount())
        return {};
    const QString& text = entries_[static_cast<size_t>(row)].Text;
    const auto refuse = [&](const QString& why) {
        if (refused)
            *refused = true;
        return why;
    };
    if (text.size() > kMaxTapeTextChars)
        return refuse(QStringLiteral("%1 文字を超えるので、このファイルは読み込まれません")
                          .arg(kMaxTapeTextChars));
    if (HasControls(text))
        return refuse(QStringLiteral("制御文字が入っています"));
    if (storableTapeText(text) != text)
        return QStringLiteral("保存すると「\"」は「”」になります（引用符の中に置けないため）");
    return {};
}

// An empty tape has no row to carry a mark, so this finding stands for the file as a whole.
QString TapeModel::fileCheck() const {
    if (entries_.empty())
        return QStringLiteral("放送がありません（空のファイルは読み込まれません）");
    return {};
}

QString TapeModel::chimeText(qint16 flag) const {
    // A flag outside 1..3 reads as no chime, but one other than 0 keeps its number in the text, so
    // an odd value such as 7 can still be seen.
    if (flag < 1 || flag > 3)
        return flag == 0 ? QStringLiteral("なし") : QStringLiteral("なし（%1）").arg(flag);
    const QString name = chimeNames_.value(flag - 1);
    return name.isEmpty() ? QString::number(flag) : QStringLiteral("%1 %2").arg(flag).arg(name);
}

int TapeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int TapeModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant TapeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TapeEntry& e = entries_[static_cast<size_t>(index.row())];
    bool refused = false;
    const QString check = checkOf(index.row(), &refused);
    if (role == Qt::ToolTipRole && index.column() == kTextColumn && !check.isEmpty())
        return check;
    if (role == Qt::BackgroundRole && index.column() == kTextColumn && !check.isEmpty())
        return QBrush(refused ? QColor(255, 200, 200) : QColor(255, 240, 190));
    switch (index.column()) {
    case kStopColumn:
        if (role == Qt::DisplayRole) {
            const int stop = stopOf(index.row());
            // Stop numbers count from 1 and the names from 0; a stop past the end of the names
            // still shows its number.
            return stop > 0 ? QStringLiteral("%1 %2").arg(stop).arg(
                                  ShowControls(stopNames_.value(stop - 1)))
                            : QString();
        }
        break;
    case kTextColumn:
        if (role == Qt::DisplayRole)
            return ShowControls(e.Text);
        // The editor gets the raw text, not the shown form, so that handing it back unedited
        // matches the entry in setText.
        if (role == Qt::EditRole)
            return e.Text;
        break;
    case kStepColumn:
        if (role == Qt::CheckStateRole)
            return e.StepFlag == 1 ? Qt::Checked : Qt::Unchecked;
        break;
    case kChimeColumn:
        if (role == Qt::DisplayRole)
            return chimeText(e.SoundFlag);
        if (role == Qt::EditRole)
            return e.SoundFlag >= 1 && e.SoundFlag <= 3 ? int(e.SoundFlag) : 0;
        break;
    }
    return {};
}

QVariant TapeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // Indexed by column number, so the order must follow the column constants.
    static const char16_t* const kHeads[kColumns] = {u"停留所", u"放送の文", u"送り", u"チャイム"};
    return section >= 0 && section < kColumns ? QString::fromUtf16(kHeads[section]) : QVariant();
}

Qt::ItemFlags TapeModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The stop column is neither editable nor checkable, because its value follows from the step
    // flags.
    if (index.column() == kTextColumn || index.column() == kChimeColumn)
        f |= Qt::ItemIsEditable;
    if (index.column() == kStepColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Returns what the setters report: true also for a value already held, false for a refused one.
// The reason for a refused text is not passed on here; a caller who needs it uses setText
// directly.
bool TapeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid())
        return false;
    switch (index.column()) {
    case kTextColumn:
        return role == Qt::EditRole && setText(index.row(), value.toString());
    case kStepColumn:
        return role == Qt::CheckStateRole &&
               setStep(index.row(), value.toInt() == static_cast<int>(Qt::Checked));
    case kChimeColumn:
        return role == Qt::EditRole && setChime(index.row(), value.toInt());
    }
    return false;
}

} // namespace edit

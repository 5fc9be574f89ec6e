/*
 * Caches one reading per stop, made by a reader that is itself made only when a reading is first
 * asked for. A typed reading is worked into the bytes of the words file in memory, written out,
 * and then pushed as a step on the route's undo stack. After each write, undo or redo,
 * wordsWritten has the reader take the file again and empties the cache, and a changed name
 * empties it too. Views then ask data() again, which goes through reading() to fill just the rows
 * it needs.
 */
#include "ReadingsModel.h"

#include "CellCheck.h"
#include "RouteFiles.h"
#include "RouteModel.h"
#include "RouteWords.h"
#include "companion/AtomicWriter.h"
#include "companion/UserFile.h"
#include "sound/WordsFile.h"

#include <QBrush>
#include <QColor>
#include <QFile>
#include <QUndoCommand>

namespace edit {

namespace {

// As much of a words file as the editor reads or writes.
constexpr qint64 kWordsFileBytes = 4 * 1024 * 1024;

// Identifies the steps to isReadingStep. ReadingStep has no mergeWith, so two corrections in a row
// stay two steps although they share the id.
constexpr int kReadingStepId = 0x52454144; // "READ"

// The words file as it is now: nullopt when there is none, `failure` set
// when one is there but cannot be read.
std::optional<QByteArray> readWords(const QString& path, QString* failure) {
    // A missing file leaves `failure` as it was, so callers start with an empty string and test
    // that, not the result: nullopt alone does not tell a missing file from an unreadable one.
    UserFile::Failure e;
    auto bytes = UserFile::read(path, kWordsFileBytes, &e);
    if (!bytes && e.error != UserFile::Error::Missing)
        *failure =
            QStringLiteral("%1 を読めません: %2").arg(shownName(path), UserFile::describe(e));
    return bytes;
}

// The file becomes `bytes`, or goes for nullopt; why not, or empty.
QString writeWords(const QString& path, const std::optional<QByteArray>& bytes) {
    if (!bytes) {
        // A file already gone counts as removed.
        if (UserFile::exists(path) && !QFile::remove(path))
            return QStringLiteral("%1 を消せません").arg(shownName(path));
        return {};
    }
    if (auto why = writeFileAtomically(path, *bytes))
        return QStringLiteral("%1 に書けません: %2").arg(shownName(path), *why);
    return {};
}

// The words' lines as the file gives them, to put back where the file was
// changed by something else between the steps.
using WordLines = std::vector<std::pair<QString, std::optional<QString>>>;

// A missing file is searched as an empty one, so both sides of a step have an entry for each word.
WordLines linesOf(const QStringList& words, const std::optional<QByteArray>& file) {
    WordLines lines;
    for (const QString& w : words)
        lines.emplace_back(w, wordLineOf(file.value_or(QByteArray()), w));
    return lines;
}

// One change of the route's words file: its bytes before and after. Undone
// or redone on the file as the step left it, it puts back those very bytes;
// on a file changed since by something else, only the words' own lines, so
// that the other change stays.
class ReadingStep : public QUndoCommand {
public:
    // beforeLines_ and afterLines_ are computed from the members before_ and after_, not from the
    // moved-from parameters. That holds because those two are declared first; keep the order of
    // the declarations.
    ReadingStep(ReadingsModel& model, QString path, const QStringList& words,
                std::optional<QByteArray> before, QByteArray after, const QString& text)
        : QUndoCommand(text), model_(model), path_(std::move(path)), before_(std::move(before)),
          after_(std::move(after)), beforeLines_(linesOf(words, before_)),
          afterLines_(linesOf(words, after_)) {}

    int id() const override { return kReadingStepId; }
    // QUndoStack::push calls redo() at once, when setReadings has already written the file.
    // written_ starts true and is used up by that first call; each later redo writes.
    void redo() override {
        // Pushed once the file is written.
        if (std::exchange(written_, false))
            return;
        put(before_, after_, afterLines_);
    }
    void undo() override { put(after_, before_, beforeLines_); }

private:
    // Say the step added a line for one stop and another program then added a line for a second.
    // On undo the file differs from `from`, so only the first stop's line is put back and the
    // second stays. Had nothing else changed, `to` would be written whole, or the file removed
    // where `to` is nullopt.
    void put(const std::optional<QByteArray>& from, const std::optional<QByteArray>& to,
             const WordLines& lines) {
        QString failure;
        const std::optional<QByteArray> now = readWords(path_, &failure);
        // A file that cannot be read is not written over; the failure is only passed on.
        if (failure.isEmpty()) {
            std::optional<QByteArray> next = to;
            if (now != from) {
                next = now.value_or(QByteArray());
                for (const auto& [word, line] : lines)
                    next = setWordLine(*next, word, line);
                // With no file there now and no line to put back, it stays missing and no empty
                // one is made.
                if (!now && next->isEmpty())
                    next.reset();
            }
            failure = writeWords(path_, next);
        }
        // Called after a failure too, so that the readings shown again follow what is on disk.
        model_.wordsWritten(path_, failure);
    }

    ReadingsModel& model_;
    QString path_;
    std::optional<QByteArray> before_;
    std::optional<QByteArray> after_;
    WordLines beforeLines_, afterLines_;
    bool written_ = true;
};

} // namespace

// A null step, as from an empty history, is no reading step.
bool isReadingStep(const QUndoCommand* step) {
    return step && step->id() == kReadingStepId;
}

// readings_ is what rowCount() counts, so it has to change between the begin and end calls passed
// on from the route, and its size has to match the route's rows from the start.
ReadingsModel::ReadingsModel(RouteModel& route, MakeReader makeReader, QObject* parent)
    : QAbstractTableModel(parent), route_(route), makeReader_(std::move(makeReader)),
      readings_(static_cast<size_t>(route.rowCount())) {
    // The rows follow the route's stops one for one, so that a view keeps its
    // place through an insert or an undo.
    connect(&route_, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(&route_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                readings_.insert(readings_.begin() + first, static_cast<size_t>(last - first + 1),
                                 std::nullopt);
                endInsertRows();
                // The count now differs from that of the names last given to the reader, so this
                // forgets every reading, not just the new rows'.
                namesChanged(first, last);
            });
    connect(&route_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(&route_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                readings_.erase(readings_.begin() + first, readings_.begin() + last + 1);
                endRemoveRows();
                // An empty range: no rows are left to compare, and namesChanged goes straight on
                // to forget().
                namesChanged(0, -1);
            });
    connect(&route_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&route_, &QAbstractItemModel::modelReset, this, [this] {
        // The reset itself makes views ask again, so no dataChanged is needed as in forget().
        // readerStops_ is kept: if the new route has the same names, the reader is not given them
        // again.
        readings_.assign(static_cast<size_t>(route_.rowCount()), std::nullopt);
        stopsGiven_ = false;
        endResetModel();
        emit readingsChanged();
    });
    connect(&route_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) {
                // An empty list of roles means that any of them may have changed.
                if (topLeft.column() == kNameColumn &&
                    (roles.isEmpty() || roles.contains(Qt::DisplayRole)))
                    namesChanged(topLeft.row(), bottomRight.row());
            });
}

ReadingsModel::~ReadingsModel() = default;

// Keeps the cache only if the reader has the current names, the number of stops is the same and
// each row from `first` to `last` still has the name the reader was given. A name set to the same
// text therefore costs nothing.
void ReadingsModel::namesChanged(int first, int last) {
    // Most changes of the route are of its fares: the readings stay.
    if (stopsGiven_ && readerStops_.size() == route_.rowCount()) {
        bool same = true;
        for (int r = first; r <= last && same; ++r)
            same = readerStops_[r] == route_.cellText(r, kNameColumn);
        if (same && last >= first)
            return;
    }
    forget();
}

void ReadingsModel::forget() {
    // Every name tells the reader where the route runs: one changed name may
    // change the reading of any other.
    stopsGiven_ = false;
    // Emptied before the signals go out, since a slot may ask for a reading at once.
    readings_.assign(static_cast<size_t>(route_.rowCount()), std::nullopt);
    // A route without stops has no index to report, but readingsChanged is still sent.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    emit readingsChanged();
}

// Without a reader the path is just kept, and reading() hands it over when it makes one. The
// reader gets the file before forget() sends its signals, or a slot could fill the cache from the
// old words.
void ReadingsModel::setWordsFile(const QString& path) {
    wordsPath_ = path;
    if (reader_)
        reader_->setRouteWordsFile(wordsPath_);
    forget();
}

// Clearing the error lets a making that failed be tried again. The names are cleared too, because
// the next reader has been given none.
void ReadingsModel::dropReader() {
    reader_.reset();
    readerError_.clear();
    stopsGiven_ = false;
    readerStops_.clear();
}

// The pointer is into readings_, so it holds only until rows are inserted or removed or the
// readings are forgotten; use it at once and don't store it. The steps build on each other: the
// reader, its words file, the route's names, then this one name.
const NameReading* ReadingsModel::reading(int row) const {
    if (row < 0 || row >= rowCount())
        return nullptr;
    if (!reader_) {
        // A failure is remembered, so that painting a screenful of rows does not try to make the
        // reader for each. dropReader() clears it.
        if (!readerError_.isEmpty())
            return nullptr;
        reader_ = makeReader_ ? makeReader_(&readerError_) : nullptr;
        if (!reader_) {
            // The text must not stay empty, as it is also what stops the next attempt.
            if (readerError_.isEmpty())
                readerError_ = QStringLiteral("辞書を読み込めません");
            return nullptr;
        }
        reader_->setRouteWordsFile(wordsPath_);
        stopsGiven_ = false;
        readerStops_.clear();
    }
    if (!stopsGiven_) {
        // As the program reads them: with the names of the whole route,
        // which tell where it runs. The reader finds that only when they change.
        QStringList names;
        names.reserve(rowCount());
        for (int r = 0; r < rowCount(); ++r)
            names << route_.cellText(r, kNameColumn);
        if (names != readerStops_ || readerStops_.isEmpty()) {
            reader_->setRouteStops(names);
            readerStops_ = std::move(names);
        }
        stopsGiven_ = true;
    }
    // Nullopt is a row not read yet; a row with a blank name holds an empty reading, so it is not
    // worked out again.
    std::optional<NameReading>& held = readings_[static_cast<size_t>(row)];
    if (!held) {
        const QString name = route_.cellText(row, kNameColumn);
        held = name.trimmed().isEmpty() ? NameReading{} : reader_->nameReading(name);
    }
    return &*held;
}

// All the rows are worked into `after` first and any refusal returns before the write, so a
// selection is taken whole or not at all. Rows come in ascending order, as selectedRows() gives
// them: the step's text takes its range from the first and the last.
bool ReadingsModel::setReadings(const std::vector<std::pair<int, QString>>& rows, QString* reason) {
    const auto refuse = [&](int row, const QString& why) {
        if (reason)
            *reason = why;
        emit refused(row, why);
        return false;
    };
    if (rows.empty())
        return true;
    if (wordsPath_.isEmpty())
        return refuse(
            rows.front().first,
            QStringLiteral("先に路線を保存してください（読みは路線のファイルの隣に書きます）"));
    QString failure;
    const std::optional<QByteArray> before = readWords(wordsPath_, &failure);
    if (!failure.isEmpty())
        return refuse(rows.front().first, failure);
    // Each row edits the result of the one before it, so that many stops make one write and one
    // step.
    QByteArray after = before.value_or(QByteArray());
    QStringList words;
    bool removed = false;
    for (const auto& [row, typed] : rows) {
        if (row < 0 || row >= rowCount())
            return refuse(row, QStringLiteral("停留所%1はありません").arg(row + 1));
        const QString name = route_.cellText(row, kNameColumn);
        const QString kana = typed.trimmed();
        // Clearing a selection passes over stops without a name; only a reading typed for one is
        // refused.
        if (name.trimmed().isEmpty()) {
            if (kana.isEmpty())
                continue;
            return refuse(
                row, QStringLiteral("停留所%1に名前がないので読みを登録できません").arg(row + 1));
        }
        if (kana.isEmpty()) {
            // The route's own reading taken away: the line goes, or only its
            // reading where it names the stop in English or adds a line.
            const auto held = wordLineOf(after, name);
            // No line, or one that does not parse, has no reading to take away and is left as it
            // stands.
            auto line = held ? WordsFile::parseLine(*held) : std::nullopt;
            if (!line)
                continue;
            line->kana.clear();
            after = setWordLine(after, name,
                                line->english.isEmpty() && line->extra.isEmpty()
                                    ? std::nullopt
                                    : std::optional<QString>(WordsFile::formatLine(*line)));
            removed = true;
        } else if (auto why = checkReading(kana)) {
            return refuse(row, rows.size() > 1
                                   ? QStringLiteral("停留所%1: %2").arg(row + 1).arg(*why)
                                   : *why);
        } else {
            after = setWordReading(after, name, kana);
        }
        words << name;
    }
    // A missing file compares as an empty one, so clearing a stop that has no line creates neither
    // a file nor a step. Past this point at least one row has changed the text, so words.front()
    // below exists.
    if (after == before.value_or(QByteArray()))
        return true;
    // Written before the step is pushed: if this fails, the history has no step for a change that
    // never reached the disk.
    failure = writeWords(wordsPath_, after);
    if (!failure.isEmpty())
        return refuse(rows.front().first, failure);
    // Rows count from 0 and people from 1: rows 2 to 4 give 停留所3〜5の読み.
    const int first = rows.front().first, last = rows.back().first;
    const QString text = first == last
                             ? QStringLiteral("停留所%1の読み").arg(first + 1)
                             : QStringLiteral("停留所%1〜%2の読み").arg(first + 1).arg(last + 1);
    route_.undoStack().push(new ReadingStep(*this, wordsPath_, words, before, after, text));
    // The push wrote nothing and so did not call this; without it the old readings would stay on
    // show.
    wordsWritten(wordsPath_, {});
    const QString file = shownName(wordsPath_);
    emit corrected(
        words.size() > 1 ? QStringLiteral("読み%1件を %2 に書きました").arg(words.size()).arg(file)
        : removed ? QStringLiteral("「%1」の読みを %2 から消しました（元の読みに戻ります）")
                        .arg(words.front(), file)
                  : QStringLiteral("「%1」の読みを %2 に登録しました").arg(words.front(), file));
    return true;
}

// A step keeps the path it was made with. If the route has another words file by now, undoing it
// changes the old file and the readings here stay. Setting the same path again is what makes the
// reader take the file anew.
void ReadingsModel::wordsWritten(const QString& path, const QString& failure) {
    if (!failure.isEmpty())
        emit writeFailed(failure);
    if (path == wordsPath_)
        setWordsFile(wordsPath_);
}

QString ReadingsModel::sourceText(ReadingSource source) {
    switch (source) {
    case ReadingSource::Route:
        return QStringLiteral("この路線の読み");
    case ReadingSource::Words:
        return QStringLiteral("利用者の読み");
    case ReadingSource::Gazetteer:
        return QStringLiteral("市区町村名の一覧");
    case ReadingSource::Dictionary:
        return QStringLiteral("辞書");
    case ReadingSource::Guess:
        return QStringLiteral("推測");
    }
    return {};
}

// Drawn in the column beside the reading. ReadingsColumn::preferredWidth() measures 利用者 as the
// widest, so a longer word here needs a change there.
QString ReadingsModel::shortSourceText(ReadingSource source) {
    switch (source) {
    case ReadingSource::Route:
        return QStringLiteral("路線");
    case ReadingSource::Words:
        return QStringLiteral("利用者");
    case ReadingSource::Gazetteer:
        return QStringLiteral("一覧");
    case ReadingSource::Dictionary:
        return QStringLiteral("辞書");
    case ReadingSource::Guess:
        return QStringLiteral("推測");
    }
    return {};
}

int ReadingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(readings_.size());
}

int ReadingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant ReadingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Roles with no use for a reading are answered here, before reading() can make the reader or
    // work out a name: views ask for many roles, such as fonts, for each cell they paint.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case kSourceRole:
    case kCheckRole:
    case Qt::BackgroundRole:
    case Qt::ToolTipRole:
        break;
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
    const NameReading* r = reading(index.row());
    // Without a reader the cells are blank and the tooltip tells why.
    if (!r)
        return role == Qt::ToolTipRole
                   ? QVariant(QStringLiteral("読みを作れません: %1").arg(readerError_))
                   : QVariant();
    // False for a stop with a blank name: no source, no mark and no colour.
    const bool shown = !r->written.isEmpty();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return r->written;
    case kSourceRole:
        return shown ? shortSourceText(r->source) : QString();
    case kCheckRole:
        return shown && r->check;
    case Qt::BackgroundRole:
        return shown && r->check ? QVariant(QBrush(QColor(255, 218, 218))) : QVariant();
    case Qt::ToolTipRole:
        // The reading whole, for one cut short, and its source in full.
        return shown ? QStringLiteral("%1\n%2%3")
                           .arg(r->written, sourceText(r->source),
                                r->check ? QStringLiteral("（要確認）") : QString())
                     : QString();
    }
    return {};
}

QVariant ReadingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return QStringLiteral("読み");
}

Qt::ItemFlags ReadingsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ReadingsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The reading shown, taken again unchanged (F2 and Return), is no
    // correction: a reading to check would lose its mark unchecked.
    const NameReading* now = reading(index.row());
    // Spaces around the text are ignored, as setReadings trims them too. Without a reader there is
    // nothing to compare, and the text goes on to be checked and written.
    if (now && value.toString().trimmed() == now->written)
        return true;
    return setReadings({{index.row(), value.toString()}});
}

} // namespace edit

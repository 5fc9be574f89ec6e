#include "sound/StopReadings.h"

#include <QResource>

#include <algorithm>

// Outside any namespace, as Qt's resource initialiser must be; a resource in a
// static library is dropped by the linker unless something calls it.
static void initStopReadingsResource() {
    Q_INIT_RESOURCE(StopReadings);
}

namespace {

// The part of a line the list is sorted by: up to its second tab.
QByteArrayView keyOf(QByteArrayView line) {
    const qsizetype first = line.indexOf('\t');
    const qsizetype second = first < 0 ? -1 : line.indexOf('\t', first + 1);
    return second < 0 ? QByteArrayView() : line.first(second);
}

QByteArray prefectureKey(int prefecture) {
    return QByteArray::number(prefecture).rightJustified(2, '0');
}

} // namespace

const StopReadings& StopReadings::builtIn() {
    static const StopReadings list = [] {
        initStopReadingsResource();
        // Built in without compression (see StopReadings.qrc): the bytes are
        // the program's own, read where they lie.
        const QResource resource(QStringLiteral(":/sound/stops.tsv"));
        if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
            return StopReadings(QByteArrayView());
        return StopReadings(QByteArrayView(reinterpret_cast<const char*>(resource.data()),
                                           static_cast<qsizetype>(resource.size())));
    }();
    return list;
}

StopReadings::StopReadings(QByteArrayView sorted) : text_(sorted) {
    for (qsizetype at = 0; at < text_.size();) {
        qsizetype end = text_.indexOf('\n', at);
        if (end < 0)
            end = text_.size();
        const QByteArrayView line = text_.sliced(at, end - at);
        if (!line.startsWith('#') && !keyOf(line).isEmpty() && line.count('\t') == 3)
            lines_.push_back(static_cast<quint32>(at));
        at = end + 1;
    }
    // The build writes them sorted; a list edited by hand still looks up right.
    const auto byKey = [this](quint32 a, quint32 b) {
        return keyOf(text_.sliced(a)) < keyOf(text_.sliced(b));
    };
    if (!std::is_sorted(lines_.begin(), lines_.end(), byKey))
        std::sort(lines_.begin(), lines_.end(), byKey);
}

QByteArrayView StopReadings::key(size_t k) const {
    return keyOf(text_.sliced(lines_[k]));
}

size_t StopReadings::lowerBound(size_t from, size_t to, QByteArrayView wanted) const {
    while (from < to) {
        const size_t mid = from + (to - from) / 2;
        if (key(mid) < wanted)
            from = mid + 1;
        else
            to = mid;
    }
    return from;
}

std::optional<StopReadings::Reading> StopReadings::readingOf(size_t k) const {
    QByteArrayView line = text_.sliced(lines_[k]);
    if (const qsizetype nl = line.indexOf('\n'); nl >= 0)
        line = line.first(nl);
    const qsizetype kanaAt = key(k).size() + 1;
    const qsizetype votesAt = line.indexOf('\t', kanaAt) + 1;
    const QByteArrayView votes = line.sliced(votesAt);
    const qsizetype slash = votes.indexOf('/');
    Reading r;
    r.kana = QString::fromUtf8(line.sliced(kanaAt, votesAt - 1 - kanaAt));
    r.votes = slash < 0 ? 0 : votes.first(slash).toInt();
    r.feeds = slash < 0 ? 0 : votes.sliced(slash + 1).trimmed().toInt();
    if (r.kana.isEmpty())
        return std::nullopt;
    return r;
}

std::optional<StopReadings::Reading> StopReadings::find(QStringView name, int prefecture) const {
    const QByteArray wanted = name.toUtf8() + '\t' + prefectureKey(prefecture);
    const size_t k = lowerBound(0, lines_.size(), wanted);
    if (k == lines_.size() || key(k) != QByteArrayView(wanted))
        return std::nullopt;
    return readingOf(k);
}

std::optional<std::pair<qsizetype, StopReadings::Reading>>
StopReadings::longestAt(QStringView text, qsizetype at, int prefecture) const {
    std::optional<std::pair<qsizetype, Reading>> best;
    const QByteArray tail = '\t' + prefectureKey(prefecture);
    // The lines whose names begin with text[at, end) narrow as end moves on:
    // they lie together in the sorted list.
    size_t from = 0;
    size_t to = lines_.size();
    for (qsizetype end = at + 1; end <= text.size() && from < to; ++end) {
        if (text[end - 1].isHighSurrogate())
            continue;
        const QByteArray prefix = text.sliced(at, end - at).toUtf8();
        from = lowerBound(from, to, prefix);
        to = static_cast<size_t>(
            std::partition_point(
                lines_.begin() + static_cast<std::ptrdiff_t>(from),
                lines_.begin() + static_cast<std::ptrdiff_t>(to),
                [&](quint32 line) { return keyOf(text_.sliced(line)).startsWith(prefix); }) -
            lines_.begin());
        const QByteArray whole = prefix + tail;
        if (const size_t k = lowerBound(from, to, whole); k < to && key(k) == QByteArrayView(whole))
            if (auto r = readingOf(k))
                best = std::pair{end - at, std::move(*r)};
    }
    return best;
}

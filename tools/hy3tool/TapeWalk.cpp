#include "TapeWalk.h"

#include "AnnounceCommand.h"
#include "Announcements.h"

#include "companion/AtomicWriter.h"
#include "companion/ControlText.h"
#include "companion/Cp932.h"
#include "companion/UserFile.h"
#include "fare/DataIo.h"
#include "rid860-shot/HeadlessDisplay.h"
#include "settings/OptionValues.h"
#include "sound/KTape.h"
#include "sound/SimulatedSound.h"
#include "sound/SpeechSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

namespace review {

namespace {

// The walk needs the order of things, not their lengths: every sound and
// speech takes a moment, so that each press runs as it would.
class MomentLengths : public SoundLengths {
public:
    qint64 soundMs(SoundKind, const QString&) override { return 1; }
    qint64 speechMs(const QString&) override { return 1; }
};

// A name as announcements compare it: NFKC, without a bracketed tail.
QString plainName(const QString& name) {
    QString s = name.normalized(QString::NormalizationForm_KC).trimmed();
    static const QString opens = QStringLiteral("([（［【〔<＜{｛");
    const qsizetype at = [&] {
        for (qsizetype i = s.size() - 1; i > 0; --i)
            if (opens.contains(s[i]))
                return i;
        return qsizetype(-1);
    }();
    const QString closes = QStringLiteral(")]）］】〕>＞}｝");
    if (at > 0 && !s.isEmpty() && closes.contains(s.back()))
        s = s.left(at).trimmed();
    return s;
}

// What an entry announces: the text after its 次は or まもなく (past a comma
// and 終点), or after "next stop is" in English; nothing for any other entry.
// `next` tells a 次は apart, which each stop has once.
std::optional<QString> announced(const QString& text, bool english, bool* next = nullptr) {
    const QString t = text.normalized(QString::NormalizationForm_KC);
    if (next)
        *next = false;
    for (const QString& marker : {QStringLiteral("次は"), QStringLiteral("まもなく")}) {
        const qsizetype at = t.indexOf(marker);
        if (at < 0)
            continue;
        QString rest = t.mid(at + marker.size());
        for (const QString& skip : {QStringLiteral("、"), QStringLiteral(","), QStringLiteral(" "),
                                    QStringLiteral("終点"), QStringLiteral("、"),
                                    QStringLiteral(","), QStringLiteral(" ")})
            if (rest.startsWith(skip))
                rest = rest.mid(skip.size());
        if (next)
            *next = marker == QStringLiteral("次は");
        return rest;
    }
    const qsizetype at =
        english ? t.indexOf(QStringLiteral("next stop is "), 0, Qt::CaseInsensitive) : -1;
    if (at >= 0)
        return t.mid(at + 13);
    return std::nullopt;
}

Finding finding(const Walk& w, const QString& kind, int stop, const QString& message,
                const QString& messageJa) {
    Finding f;
    f.kind = kind;
    f.stop = stop;
    f.name = w.stops.value(stop - 1);
    f.message = message;
    f.messageJa = messageJa;
    return f;
}

// The findings of a walk done.
void judge(Walk& w, const std::map<QString, QString>& english) {
    const int n = static_cast<int>(w.stops.size());
    // Each stop's names as an entry may say them: its own (with and without
    // its bracket) and its English one.
    std::vector<QStringList> sayings(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const QString& name = w.stops[k];
        QStringList& s = sayings[static_cast<size_t>(k)];
        s << name.normalized(QString::NormalizationForm_KC) << plainName(name);
        if (const auto it = english.find(WordsFile::key(name)); it != english.end())
            s << announce::plainLatin(it->second);
        s.removeDuplicates();
        s.removeAll(QString());
    }
    // The stop names a text begins with, longest first; empty when none.
    const auto stopsNamed = [&](const QString& rest, QString* said) {
        std::vector<int> found;
        qsizetype longest = 0;
        for (int k = 0; k < n; ++k)
            for (const QString& s : sayings[static_cast<size_t>(k)])
                if (rest.startsWith(s, Qt::CaseInsensitive) && s.size() >= longest) {
                    if (s.size() > longest)
                        found.clear();
                    longest = s.size();
                    found.push_back(k + 1);
                    *said = rest.left(s.size());
                }
        return found;
    };

    for (int k = 1; k <= n; ++k)
        if (w.shown[static_cast<size_t>(k - 1)] == 0)
            w.findings.push_back(finding(w, QStringLiteral("tape-never-shown"), k,
                                         QStringLiteral("no press of 送り shows this stop: no "
                                                        "entry steps the display to it"),
                                         QStringLiteral("送りを押してもこの停留所は表示されません"
                                                        "（表示をここへ進める放送がありません）")));
    // The presses whose 次は announces each stop: one is right, a second one
    // shows the stop where the display has already gone on, or not yet come.
    std::map<int, QStringList> nextOf;
    for (const WalkPress& p : w.presses) {
        const QString where = QStringLiteral("press %1 (entry %2)").arg(p.press).arg(p.entry);
        const QString whereJa =
            QStringLiteral("%1 回目の送り（放送 %2）").arg(p.press).arg(p.entry);
        if (p.step && p.stopBefore == n)
            w.findings.push_back(finding(w, QStringLiteral("tape-step-past-last"), n,
                                         where + QStringLiteral(" steps at the last stop: the "
                                                                "display stays there"),
                                         whereJa + QStringLiteral("が終点で表示を進めます"
                                                                  "（表示は終点のままです）")));
        bool next = false;
        // English entries are checked where the stops have English names.
        const auto rest = announced(p.text, !english.empty(), &next);
        if (!rest)
            continue;
        QString said;
        const std::vector<int> named = stopsNamed(*rest, &said);
        if (next && !named.empty()) {
            const bool right = std::find(named.begin(), named.end(), p.stop) != named.end();
            nextOf[right ? p.stop : named.front()] << QString::number(p.press);
        }
        if (named.empty()) {
            w.findings.push_back(finding(
                w, QStringLiteral("tape-no-stop"), p.stop,
                where + QStringLiteral(" announces \"%1\", which begins with no stop name of the "
                                       "route, while the display shows this stop")
                            .arg(ShowControls(rest->left(30))),
                whereJa + QStringLiteral("の「%1」は系統のどの停留所名でも始まりません"
                                         "（表示はこの停留所です）")
                              .arg(ShowControls(rest->left(30)))));
        } else if (std::find(named.begin(), named.end(), p.stop) == named.end()) {
            w.findings.push_back(finding(w, QStringLiteral("tape-other-stop"), p.stop,
                                         where + QStringLiteral(" announces %1 (stop %2), while "
                                                                "the display shows this stop")
                                                     .arg(ShowControls(said))
                                                     .arg(named.front()),
                                         whereJa + QStringLiteral("は「%1」（停留所 %2）を案内"
                                                                  "しますが、表示はこの停留所です")
                                                       .arg(ShowControls(said))
                                                       .arg(named.front())));
        }
    }
    for (const auto& [stop, presses] : nextOf)
        if (presses.size() > 1)
            w.findings.push_back(finding(w, QStringLiteral("tape-shown-twice"), stop,
                                         QStringLiteral("the 次は of presses %1 all announce "
                                                        "this stop")
                                             .arg(presses.join(QStringLiteral(", "))),
                                         QStringLiteral("%1 回目の送りの「次は」がどれもこの"
                                                        "停留所を案内しています")
                                             .arg(presses.join(QStringLiteral("、")))));
    std::stable_sort(w.findings.begin(), w.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.stop < b.stop; });
}

} // namespace

std::map<QString, QString> EnglishNamesBeside(const QString& tapeFile) {
    std::map<QString, QString> names;
    try {
        for (const auto& [key, line] :
             announce::loadWords(SpeechSettings::routeWordsPath(tapeFile)))
            if (!line.english.isEmpty())
                names.emplace(key, line.english);
    } catch (const announce::Error&) {
        // A words file that cannot be read checks no English entry.
    }
    return names;
}

QString FormatWalkPress(const Walk& w, const WalkPress& p, const QString& words) {
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7")
        .arg(p.press)
        .arg(p.entry)
        .arg(p.step ? QStringLiteral("step") : QStringLiteral("-"))
        .arg(p.stop)
        .arg(ShowControls(w.stops.value(p.stop - 1)))
        .arg(p.chime >= 1 && p.chime <= 3 ? QString::number(p.chime) : QStringLiteral("-"))
        .arg(ShowControls(words));
}

QString TapeFileBeside(const QString& fareFile) {
    const QFileInfo info(fareFile);
    QString route = info.fileName();
    if (route.endsWith(QLatin1String(".hy3"), Qt::CaseInsensitive))
        route.chop(4);
    const QString path = KTape::tapeFilePath(info.dir().path() + u'/', route);
    return UserFile::exists(path) ? path : QString();
}

namespace {

// The walk over the bytes of a fare file and an announcement file that
// loads, `fareFile` naming the first in a message.
Walk walkBytes(const QByteArray& fare, const QByteArray& tapeBytes, const QString& fareFile) {
    Walk w;
    // The two files as the program finds them: route 1's in one folder.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        w.error = QStringLiteral("no temporary folder to walk in");
        return w;
    }
    for (const auto& [name, bytes] : {std::pair{QStringLiteral("1.hy3"), &fare},
                                      std::pair{QStringLiteral("1tp.csv"), &tapeBytes}})
        if (const auto failed = writeFileAtomically(dir.filePath(name), *bytes)) {
            w.error = QStringLiteral("%1: %2").arg(dir.filePath(name), *failed);
            return w;
        }

    // The panel's own logic over the display without a window, with the
    // program's first-start options but for the two folders.
    HeadlessDisplay trip;
    OptionValues& options = trip.options();
    options.setText(OptId::Text2_0, dir.path());
    options.setText(OptId::Text2_1, dir.path());
    MomentLengths lengths;
    SimulatedChannels channels(trip.tripClock(), lengths, trip.trip());
    SndAPI snd(channels);
    KTape tape(options, snd, [&] {
        return std::make_unique<SimulatedSpeech>(trip.tripClock(), lengths, trip.trip());
    });
    trip.attach(snd, tape);

    const std::vector<TripEvent> set =
        trip.setRouteOnKeypad(QStringLiteral("1"), QStringLiteral("1"));
    if (!trip.messages().isEmpty()) {
        w.error = ShowControls(fareFile) + QStringLiteral(": ") +
                  ShowControls(trip.messages().join(u' '));
        return w;
    }
    const int n = trip.routeState().RecordCount;
    for (int k = 1; k <= n; ++k)
        w.stops << trip.stopTable()[k].Name;
    w.shown.assign(static_cast<size_t>(n), 0);
    const auto count = [&](const std::vector<TripEvent>& events) {
        for (const TripEvent& e : events)
            if (e.kind == TripEvent::Kind::StopShown && e.number >= 1 && e.number <= n)
                ++w.shown[static_cast<size_t>(e.number - 1)];
    };
    count(set);

    const int entries = tape.GetTapeCount();
    for (int press = 1; tape.GetTapePos() < entries && press <= entries; ++press) {
        WalkPress p;
        p.press = press;
        p.stopBefore = trip.routeState().CurrentIndex + 1;
        count(trip.press(&ControlPanel::TapeNextPressed));
        p.entry = tape.GetTapePos();
        const TapeEntry& e = tape.TapeTable().at(static_cast<size_t>(p.entry - 1));
        p.step = e.StepFlag == 1;
        p.chime = e.SoundFlag;
        p.text = e.Text;
        p.stop = trip.routeState().CurrentIndex + 1;
        w.presses.push_back(p);
    }
    return w;
}

} // namespace

Walk WalkTape(const QString& fareFile, const QString& tapeFile,
              const std::map<QString, QString>& english) {
    UserFile::Failure why;
    const auto fare = UserFile::read(fareFile, FareFormat::kMaxUsefulBytes + 1, &why);
    if (!fare) {
        Walk w;
        w.error = ShowControls(fareFile) + QStringLiteral(": ") + UserFile::describe(why);
        return w;
    }
    const auto tapeBytes = UserFile::read(tapeFile, KTape::kMaxFileBytes, &why);
    if (!tapeBytes) {
        Walk w;
        w.error = ShowControls(tapeFile) + QStringLiteral(": ") + UserFile::describe(why);
        return w;
    }
    const TapeData parsed = parseTapeData(*tapeBytes);
    if (!parsed.ok()) {
        Walk w;
        w.error = ShowControls(tapeFile) +
                  QStringLiteral(": does not load (the announcement buttons stay off): ") +
                  describeTapeError(parsed);
        return w;
    }
    Walk w = walkBytes(*fare, *tapeBytes, fareFile);
    if (w.error.isEmpty())
        judge(w, english);
    return w;
}

std::vector<int> StopsOfEntries(int stopCount, const std::vector<TapeEntry>& entries) {
    std::vector<int> stops(entries.size(), 0);
    if (stopCount < 1 || stopCount > FareFormat::kMaxRecords)
        return stops;
    // Only the steps tell where the display is: the words are left out, so
    // that an entry the file could not hold yet still has its stop, and so
    // are the stops' names and fares, which the display would draw at each
    // step for nothing.
    std::vector<TapeEntry> steps;
    steps.reserve(entries.size());
    for (const TapeEntry& e : entries)
        steps.push_back({QString(), e.StepFlag, 0});
    const auto bytes = encodeTapeData(steps);
    if (!bytes)
        return stops;
    QByteArray fare(FareFormat::kCountBytes + stopCount * FareFormat::kRecordFixedBytes, '\0');
    fare[0] = static_cast<char>(stopCount & 0xFF);
    fare[1] = static_cast<char>(stopCount >> 8);
    const Walk w = walkBytes(fare, *bytes, QStringLiteral("the route"));
    for (const WalkPress& p : w.presses)
        if (p.entry >= 1 && p.entry <= static_cast<int>(stops.size()))
            stops[static_cast<size_t>(p.entry - 1)] = p.stop;
    return stops;
}

} // namespace review

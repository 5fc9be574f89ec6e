// The editor's 放送 page: the route's announcement file read beside the
// route, edited as a list, made from the stops, spoken as the simulator
// speaks it and saved with the route.
#include "EditorWindow.h"
#include "GtfsRoute.h"
#include "RouteFiles.h"
#include "RouteWords.h"
#include "TapePage.h"
#include "hy3tool/AnnounceCommand.h"
#include "hy3tool/TapeWalk.h"
#include "rid860-shot/HeadlessDisplay.h"

#include "companion/AtomicWriter.h"
#include "companion/ControlText.h"
#include "companion/Cp932.h"
#include "companion/UserFile.h"
#include "settings/OptionValues.h"
#include "sound/KTape.h"
#include "sound/SndAPI.h"
#include "sound/SoundModuleFile.h"
#include "sound/SpeechEngine.h"

#include <QFileInfo>
#include <QTabWidget>
#include <QTableView>

namespace edit {

namespace {

// The ends of the chimes, told on the sound module's threads and brought to
// the window's.
class ChimeEnds : public SoundEnds {
public:
    ChimeEnds(QObject* window, std::function<void(quint64)> ended)
        : window_(window), ended_(std::move(ended)) {}
    void soundEnded(quint64 play) override {
        QMetaObject::invokeMethod(
            window_, [this, play] { ended_(play); }, Qt::QueuedConnection);
    }
    void speechEnded(quint64) override {}

private:
    QObject* window_;
    std::function<void(quint64)> ended_;
};

} // namespace

void EditorWindow::buildTapePage() {
    tapePage_ = new TapePage(tapeModel_);
    addPage(tapePage_, QStringLiteral("放送"));
    // The chimes by their files' names, once the settings are read.
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        if (onTapePage())
            showChimes();
    });
    // An entry chosen shows its stop: in the grid and on the display.
    connect(tapePage_, &TapePage::entryChosen, this, [this](int row) {
        const int stop = tapeModel_.stopOf(row);
        if (stop >= 1 && stop <= model_.rowCount())
            grid_->setCurrentIndex(model_.index(stop - 1, kNameColumn));
    });
    connect(tapePage_, &TapePage::makeFromStopsRequested, this, [this] { makeTapeFromStops(); });
    connect(tapePage_, &TapePage::speakRequested, this,
            [this] { speakEntry(tapePage_->currentRow()); });
    connect(&tapeModel_, &TapeModel::tapeChanged, this, [this] {
        const QString check = tapeModel_.fileCheck();
        if (!check.isEmpty())
            tapePage_->setFileText(check, true);
        else if (tapeError_.isEmpty())
            tapePage_->setFileText(QStringLiteral("放送 %1 件").arg(tapeModel_.rowCount()), false);
    });
}

void EditorWindow::showChimes() {
    QStringList names;
    for (const OptId id :
         {OptId::txtSelectSound_4, OptId::txtSelectSound_5, OptId::txtSelectSound_6})
        names << QFileInfo(preview().options().text(id)).fileName();
    tapeModel_.setChimeNames(names);
}

bool EditorWindow::onTapePage() const {
    return tapePage_ && pages_->currentWidget() == tapePage_;
}

void EditorWindow::routeToTape() {
    QStringList names;
    for (int r = 0; r < model_.rowCount(); ++r)
        names << model_.cellText(r, kNameColumn);
    // Where each entry is spoken depends on the number of stops alone.
    if (model_.rowCount() == tapeStops_) {
        tapeModel_.setStopNames(names);
        return;
    }
    tapeStops_ = model_.rowCount();
    tapeModel_.setRoute(names, [stops = tapeStops_](const std::vector<TapeEntry>& entries) {
        return review::StopsOfEntries(stops, entries);
    });
}

void EditorWindow::loadTape() {
    tapePath_.clear();
    tapeSaved_.clear();
    tapeError_.clear();
    // The old route's entries go first, so that the new route's stops are
    // found once, for the new entries.
    tapeModel_.reset({});
    tapeStops_ = -1;
    routeToTape();
    const QString path = routeTapePathOf(path_);
    std::vector<TapeEntry> entries;
    if (!path.isEmpty() && UserFile::exists(path)) {
        UserFile::Failure why;
        const auto bytes = UserFile::read(path, KTape::kMaxFileBytes, &why);
        const TapeData read = bytes ? parseTapeData(*bytes) : TapeData{};
        if (!bytes)
            tapeError_ = UserFile::describe(why);
        else if (!read.ok())
            tapeError_ = describeTapeError(read);
        else
            entries = read.entries;
        tapePath_ = path;
        tapeSaved_ = entries;
    }
    tapeModel_.reset(std::move(entries));
    if (!tapeError_.isEmpty())
        tapePage_->setFileText(QStringLiteral("%1 を読み込めません（そのまま残します）: %2")
                                   .arg(shownName(path), tapeError_),
                               true);
    else if (tapePath_.isEmpty())
        tapePage_->setFileText(
            path.isEmpty()
                ? QStringLiteral("放送はまだありません")
                : QStringLiteral("%1 はまだありません（保存で作ります）").arg(shownName(path)),
            false);
    else
        tapePage_->setFileText(
            QStringLiteral("%1: 放送 %2 件").arg(shownName(path)).arg(tapeModel_.rowCount()),
            false);
}

void EditorWindow::saveTape() {
    const QString path = routeTapePathOf(path_);
    const std::vector<TapeEntry>& entries = tapeModel_.entries();
    if (path.isEmpty() || (path == tapePath_ && entries == tapeSaved_))
        return;
    if (entries.empty())
        return; // a file of no entry would not load: what is there stays
    // A file this window did not read may be the user's own: it stays.
    if (path != tapePath_ && UserFile::exists(path))
        return say(QStringLiteral("%1 はすでにあるので、放送の一覧は書きませんでした")
                       .arg(shownName(path)),
                   true);
    std::vector<TapeEntry> stored;
    for (const TapeEntry& e : entries)
        stored.push_back({storableTapeText(DropControls(e.Text)), e.StepFlag, e.SoundFlag});
    bool utf8 = false;
    const auto bytes = encodeTapeData(stored, &utf8);
    if (!bytes)
        return say(QStringLiteral("放送の一覧を %1 に書けません: %2 文字を超える放送があります")
                       .arg(shownName(path))
                       .arg(kMaxTapeTextChars),
                   true);
    if (auto why = writeFileAtomically(path, *bytes))
        return say(QStringLiteral("%1 に書けません: %2").arg(shownName(path), *why), true);
    tapePath_ = path;
    tapeSaved_ = entries;
    tapeError_.clear();
    say(QStringLiteral("%1 と %2 に保存しました%3")
            .arg(shownName(path_), shownName(path))
            .arg(utf8 ? QStringLiteral("（放送はコードページ932にない文字があるので UTF-8 で）")
                      : QString()));
    tapePage_->setFileText(
        QStringLiteral("%1: 放送 %2 件").arg(shownName(path)).arg(tapeModel_.rowCount()), false);
}

bool EditorWindow::makeTapeFromStops(bool ask) {
    if (ask && tapeModel_.rowCount() > 0 &&
        ask_(QStringLiteral("停留所から作成"),
             QStringLiteral("放送の %1 件を、停留所から作った放送で置き換えますか？")
                 .arg(tapeModel_.rowCount()),
             {QStringLiteral("置き換える"), QStringLiteral("キャンセル")}) != 0)
        return false;
    announce::Route route;
    for (const hy3::Record& r : model_.records())
        route.stops << Cp932::decodeLenient(r.name);
    route.number = announce::routeNumberOf(path_);
    // The English names: those a GTFS import brought, else the route's words file.
    for (const auto& [name, english] : importedEnglish_)
        route.words[WordsFile::key(name)] = WordsFile::Line{name, {}, english, {}};
    if (route.words.empty() && !path_.isEmpty()) {
        try {
            route.words = announce::loadWords(routeWordsPathOf(path_));
        } catch (const announce::Error& e) {
            say(QString::fromUtf8(e.what()), true);
        }
    }
    try {
        announce::Announcements made =
            announce::makeAnnouncements(route, announce::builtInTemplate());
        tapeModel_.replaceAll(std::move(made.entries), QStringLiteral("停留所から作成"));
    } catch (const announce::Error& e) {
        say(QStringLiteral("放送を作れません: %1").arg(QString::fromUtf8(e.what())), true);
        return false;
    }
    say(QStringLiteral("停留所から放送 %1 件を作りました").arg(tapeModel_.rowCount()));
    return true;
}

void EditorWindow::speakEntry(int row) {
    if (row < 0 || row >= tapeModel_.rowCount())
        return;
    if (!voice_)
        voice_ = sound().backend().makeSpeechEngine();
    if (!voice_)
        return say(QStringLiteral("音声を使えません"), true);
    voice_->setRouteWordsFile(routeWordsPathOf(path_));
    const TapeEntry& e = tapeModel_.entries()[static_cast<size_t>(row)];
    // The chime as a press of 送り chooses it with the options the display
    // is drawn with; played out first when they say so.
    const OptionValues& options = preview().options();
    const QString chime = KTape::ChimeFor(options, e.SoundFlag, true);
    if (!chimes_) {
        chimes_ = std::make_unique<SndAPI>(sound().backend().channels());
        soundEnds_ = std::make_unique<ChimeEnds>(this, [this](quint64 play) {
            if (play == waitingChime_ && !waitingText_.isEmpty() && voice_)
                voice_->speak(std::exchange(waitingText_, QString()));
        });
        sound().backend().setEndListener(soundEnds_.get());
    }
    voice_->stop();
    const bool wait = options.isSelected(OptId::Option7_0);
    const SoundPlay play =
        chime.isEmpty() ? SoundPlay{} : chimes_->PlaySnd(chime, QStringLiteral("S3"), wait);
    if (wait && play.plays()) {
        waitingText_ = e.Text;
        waitingChime_ = play.id;
        return;
    }
    waitingText_.clear();
    voice_->speak(e.Text);
}

} // namespace edit

#include "fare/RouteOps.h"

#include "companion/Prompter.h"
#include "fare/RouteSetUp.h"
#include "settings/OptionValues.h"

namespace {

// RidError carries its description as UTF-8, as do the standard exceptions we meet.
QString describe(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

} // namespace

RouteOps::RouteOps(StopTable& table, RouteState& state, const OptionValues& options, Ports ports)
    : table_(table), state_(state), options_(options), ports_(ports) {}

// A value of 0 becomes section 1 and a value of 450 becomes 300. The limit matches LoadFareData,
// where 301 records allow sections up to 300, and keeps the result within 16 bits.
qint16 RouteOps::SectionFromText(const QString& sectionText) {
    const qint32 v = DigitsValue(sectionText);
    if (v == 0)
        return 1;
    return static_cast<qint16>(v > 300 ? 300 : v);
}

// Going through a number drops leading zeros, so the data files are looked up without them, while
// state_.RouteText keeps the text as entered for the display.
QString RouteOps::RouteNumberText(const QString& routeText) {
    return QString::number(DigitsValue(routeText));
}

QString RouteOps::MessageFor(const LoadResult& r) {
    switch (r.outcome) {
    case LoadOutcome::NotFound:
        return QStringLiteral("指定した系統のデータがありません...");
    case LoadOutcome::Empty:
        return QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
    case LoadOutcome::SectionBeyondData:
        return QStringLiteral("指定した区間はデータの数よりも多いです...\r\n"
                              "  解決法：正しい区間を入力して下さい.");
    case LoadOutcome::Failed:
        return r.description;
    case LoadOutcome::Loaded:
        break;
    }
    return {};
}

void RouteOps::RouteSet(const QString& routeText, const QString& sectionText) {
    const QString fareFolder = folderPrefix(options_.text(OptId::Text2_0));
    const QString tapeFolder = folderPrefix(options_.text(OptId::Text2_1));

    ports_.sound.PlaySnd(options_.text(OptId::txtSelectSound_0), QStringLiteral("S1"), false);

    state_.RouteText = routeText;
    state_.Section = SectionFromText(sectionText);

    // The announcements need the speech engine that the sound side makes as
    // the program starts; a route set pressed before it is there goes on
    // once it is.
    if (ports_.tape.TapeReady())
        loadRoute(fareFolder, tapeFolder);
    else
        ports_.trip.afterReady(
            [this, fareFolder, tapeFolder] { loadRoute(fareFolder, tapeFolder); });
}

void RouteOps::loadRoute(const QString& fareFolder, const QString& tapeFolder) {
    const QString routeNumber = RouteNumberText(state_.RouteText);

    ports_.panel.TapeLoaded(ports_.tape.LoadTapeData(tapeFolder, routeNumber));

    const LoadResult r = LoadFareData(table_, fareFolder, routeNumber, state_.Section);
    if (r.outcome != LoadOutcome::Loaded) {
        ports_.prompter.message(MessageFor(r));
        return;
    }
    // The date stays the last route set's until the lamp test is over.
    state_ =
        RouteSetState(state_, state_.RouteText, state_.Section, r.recordCount, state_.TicketDate);
    QStringList stops;
    for (int i = 1; i <= r.recordCount; ++i)
        stops << table_[i].Name;
    ports_.tape.RouteStops(stops);

    const int savedMode = ports_.stopName.TsugiwaMode();
    bool modeChanged = false;
    try {
        ports_.stopName.setTsugiwaMode(0);
        modeChanged = true;
        ports_.stopName.SetChimei(QStringLiteral("系統選別中"));
        ports_.stopName.setTsugiwaMode(savedMode);

        for (int i = 1; i <= kFareCells; ++i)
            ports_.cells.ResetDegit(i, true);
    } catch (const std::exception& e) {
        // A failure between the two mode changes must not leave the "次は"
        // prefix switched off for the rest of the run.
        if (modeChanged)
            ports_.stopName.setTsugiwaMode(savedMode);
        ports_.prompter.message(describe(e));
        return;
    }
    // The lamp test and the text are drawn as soon as this returns to the
    // event loop; input meanwhile waits for the route set's end.
    ports_.trip.note(TripEvent::Kind::LampTestOn);
    ports_.trip.after(kLampTestMs, [this, savedMode] { endLampTest(savedMode); });
}

void RouteOps::endLampTest(int savedMode) {
    bool modeRestored = false;
    try {
        RouteSetCells(ports_.cells);
        ports_.trip.note(TripEvent::Kind::LampTestOff);

        ports_.panel.EnableStepping();

        state_.TicketDate = RouteSetTicketDate(options_, ports_.clock.today());

        ports_.stopName.setTsugiwaMode(savedMode);
        modeRestored = true;
        ports_.presenter.DispData(state_.CurrentIndex + 1);
    } catch (const std::exception& e) {
        if (!modeRestored)
            ports_.stopName.setTsugiwaMode(savedMode);
        ports_.prompter.message(describe(e));
    }
}

void RouteOps::Step(int index) {
    if (index == 1) {
        if (state_.CurrentIndex >= state_.RecordCount - 1)
            return;
        ++state_.CurrentIndex;
    } else {
        if (state_.CurrentIndex <= 0)
            return;
        --state_.CurrentIndex;
    }
    const int stop = state_.CurrentIndex + 1;
    ports_.trip.note(TripEvent::Kind::Stepped, stop);
    // The step runs from a button's click: a failure is shown like the route
    // set's, never let out into the event loop.
    auto show = [this, stop] {
        try {
            ports_.presenter.DispData(stop);
        } catch (const std::exception& e) {
            ports_.prompter.message(describe(e));
        }
    };
    try {
        ports_.trip.afterSound(playStepSound(), show);
    } catch (const std::exception& e) {
        ports_.prompter.message(describe(e));
    }
}

// The play the step waits for before it shows the stop: none unless the
// options ask for the sound to be played out first.
SoundPlay RouteOps::playStepSound() {
    const bool wait = options_.isSelected(OptId::Option6_0);
    QString file;
    if (options_.isSelected(OptId::Option2_0)) {
        file = options_.text(OptId::txtSelectSound_7);
    } else {
        const int c = options_.number(OptId::Combo1) + 1;
        if (c < 1 || c > StopTable::kColumns)
            return {};
        switch (table_[state_.CurrentIndex + 1].column(c)) {
        case 1:
            file = options_.text(OptId::txtSelectSound_8);
            break;
        case 2:
            file = options_.text(OptId::txtSelectSound_9);
            break;
        case 3:
            file = options_.text(OptId::txtSelectSound_10);
            break;
        default:
            return {};
        }
    }
    const SoundPlay play = ports_.sound.PlaySnd(file, QStringLiteral("S2"), wait);
    return wait ? play : SoundPlay{};
}

/*
 * Wires the program's options, settings, panel and presentation logic together without a window,
 * so that code can load a route and press the panel's buttons. One Quiet object stands behind that
 * logic for windows, dialogs and sound: it answers with fixed values, while calls that play, load
 * or speak go on to the receivers attach() names. A route arrives either as bytes through
 * setRoute() or as key presses through keyInRoute(). Presses run on the simulated trip clock,
 * which settle() drives until idle before it returns the events logged since a given index.
 */
#include "HeadlessDisplay.h"

#include "fare/DataIo.h"
#include "fare/RouteSetUp.h"

#include <QFileInfo>

namespace {

// The label captions by the fare room's rule; no clock digit shows here, and
// the backlight buttons are the control panel's.
class Targets : public DisplayOptionTargets {
public:
    Targets(DisplayStateWriter& display, Prompter& prompter, ControlPanel& panel)
        : DisplayOptionTargets(display), prompter_(prompter), panel_(panel) {}
    // The leading :: is needed: without it the name would find this member, which takes two
    // arguments, and hide the free function.
    void SeirikenNumSet(int mode, int zeroFill) override {
        ::SeirikenNumSet(display_, prompter_, mode, zeroFill);
    }
    void setClockColours(int, ColorRef, ColorRef, ColorRef) override {}
    int backlightMode() const override { return panel_.BacklightMode(); }
    void Option4_Click(int mode) override { panel_.Option4_Click(mode); }

private:
    Prompter& prompter_;
    ControlPanel& panel_;
};

// The settings file's fields of the control panel go through its own rules;
// no window stands anywhere to be placed.
class Windows : public WindowInfoPort {
public:
    explicit Windows(ControlPanel& panel) : panel_(panel) {}
    CtrlDataRecord GetCtrlDataInfo() const override {
        CtrlDataRecord r;
        panel_.FillCtrlDataInfo(r);
        return r;
    }
    void SetCtrlDataInfo(const CtrlDataRecord& r) override { panel_.ApplyCtrlDataInfo(r); }
    FormRecord GetFormInfo() const override { return {}; }
    void SetFormInfo(const FormRecord&) override {}

private:
    ControlPanel& panel_;
};

// Read, never written: a picture is never the panel's quit.
SettingsPaths readOnly(const QString& path) {
    // Only the read path is filled in; the rest of the record keeps its defaults.
    SettingsPaths paths;
    paths.read = path;
    return paths;
}

} // namespace

// The windows' own business and the choosers: nothing opens, nobody answers;
// a message is kept and answered as Escape would. Nothing plays and no
// announcement loads until a sound side is attached.
struct HeadlessDisplay::Quiet : SoundChannelsPort,
                                MainWindowPort,
                                AnnouncementPort,
                                OptionsWindowPort,
                                ProgramEndPort,
                                TicketPreviewPort,
                                OptionDialogsPort,
                                TicketPanelPort,
                                Prompter {
    // Grows for the life of the display and is not cleared here, so a caller who wants the
    // messages of one step must remember the size before it.
    QStringList messages;
    // Neither pointer is owned: what attach() was given must outlive every later call that may
    // play or speak.
    SoundChannelsPort* sound = nullptr;
    AnnouncementPort* tape = nullptr;

    SoundPlay PlaySnd(const QString& file, const QString& key, bool wait) override {
        return sound ? sound->PlaySnd(file, key, wait) : SoundPlay{};
    }
    void CloseSndAll() override {
        if (sound)
            sound->CloseSndAll();
    }

    void SetCaption(const QString&) override {}
    void SetEnabled(bool) override {}
    bool ClockInUse() const override { return false; }
    void StartClock() override {}
    void StopClock() override {}
    void SetClockValue(int, const QString&) override {}

    TapeLoad LoadTapeData(const QString& folder, const QString& route) override {
        return tape ? tape->LoadTapeData(folder, route) : TapeLoad::NotRead;
    }
    // Without a tape the answer is ready, not unready, so that a caller waiting for the tape is
    // not held up by one that will never load.
    bool TapeReady() const override { return !tape || tape->TapeReady(); }
    void RouteStops(const QStringList& names) override {
        if (tape)
            tape->RouteStops(names);
    }
    bool SpeechExpected() const override { return tape && tape->SpeechExpected(); }
    bool InitTape() override { return tape && tape->InitTape(); }
    void ReleaseTape() override {
        if (tape)
            tape->ReleaseTape();
    }
    TapeCue TapeNext() override { return tape ? tape->TapeNext() : TapeCue{}; }
    TapeCue TapeBack() override { return tape ? tape->TapeBack() : TapeCue{}; }
    TapeSpeech SpeakTape(int position) override {
        return tape ? tape->SpeakTape(position) : TapeSpeech{};
    }
    void StopTape() override {
        if (tape)
            tape->StopTape();
    }
    void ShowTapeAdjust() override {}
    int GetTapePos() const override { return tape ? tape->GetTapePos() : 0; }
    int GetTapeStepFlag(int position) const override {
        return tape ? tape->GetTapeStepFlag(position) : 0;
    }
    bool SpeechAvailable() const override { return tape && tape->SpeechAvailable(); }

    void ShowModal() override {}
    void EndProgram() override {}

    void clear() override {}
    void draw(const QString&, const TicketFields&) override {}
    void refresh() override {}

    QString chooseFolder(const QString&) override { return {}; }
    QString chooseFile(const QString&, const QString&) override { return {}; }
    bool chooseColour(ColorRef&, CustColors&) override { return false; }
    bool chooseDate(int&, int&, int&) override { return false; }
    void openFolder(const QString&) override {}

    void ClearCompanies() override {}
    void SetCompanies(const QStringList&) override {}
    void SetPreviewSize(int, int) override {}

    // A box with only an OK button gets Ok and any other gets No, so a question never agrees to
    // anything. Title "A" with text "B" is kept as "A: B".
    Answer ask(const QString& title, const QString& text, Buttons buttons, Icon) override {
        messages << title + QStringLiteral(": ") + text;
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
};

// Members are built in the order the class declares them, not in the order of this list. quiet_
// must come before the logic that holds references to it, and settings_ before panel_, which takes
// it as a port. targets_ and windows_ are given panel_ before it is built, so their constructors
// may only bind the reference.
HeadlessDisplay::HeadlessDisplay(const QString& settingsPath)
    : quiet_(std::make_unique<Quiet>()),
      optionsLogic_(options_, {*quiet_, ticketHost_, *quiet_, *quiet_}),
      backlight_(options_, panelView_, *quiet_),
      presentation_(table_, routeState_, options_, {writer_, writer_, *quiet_, clock_}),
      // Over the panel, declared after the settings store: the store only
      // keeps them until the settings are loaded below.
      targets_(std::make_unique<Targets>(writer_, *quiet_, panel_)),
      windows_(std::make_unique<Windows>(panel_)),
      settings_(readOnly(settingsPath), optionsLogic_, *targets_, *windows_, *quiet_),
      panel_(table_, routeState_, options_,
             {*quiet_, writer_, writer_, presentation_, *quiet_, *quiet_, settings_, *quiet_,
              backlight_, *quiet_, trip_, *quiet_, clock_}) {
    // No sound side is there to start: nothing waits for it.
    trip_.ready();
    // As the program's start: the cells cleared, the first-start options,
    // then the settings file.
    ClearFareCells(writer_);
    settings_.SetDefaultOptions();
    // Marks where the load's own messages begin: with 1 message before and 3 after, mid(1) joins
    // just the last 2 into the failure text.
    const qsizetype before = quiet_->messages.size();
    if (!settings_.LoadSettings())
        settingsFailure_ = quiet_->messages.mid(before).join(QStringLiteral(" / "));
}

// Defined here because Quiet is incomplete in the header, and its unique_ptr can only delete a
// complete type.
HeadlessDisplay::~HeadlessDisplay() = default;

const QStringList& HeadlessDisplay::messages() const {
    return quiet_->messages;
}

std::optional<QString> HeadlessDisplay::setRoute(const QByteArray& bytes,
                                                 const QString& routeText) {
    // A damaged file is refused before the table is touched.
    int n = 0;
    try {
        n = ParseFareData(bytes.constData(), bytes.size(), table_);
    } catch (const RidError& e) {
        return e.description();
    }
    if (n == 0)
        return QStringLiteral("the route has no stops");
    // The ticket date comes from the wall clock, not from the trip's simulated one, so the same
    // route can carry another date on another day.
    routeState_ =
        RouteSetState(routeState_, routeText, 1, n, RouteSetTicketDate(options_, clock_.today()));
    RouteSetCells(writer_);
    return std::nullopt;
}

// Both receivers are set before StartTape(), since whatever the panel asks of the tape passes
// through Quiet and would otherwise get the answers for no tape.
void HeadlessDisplay::attach(SoundChannelsPort& sound, AnnouncementPort& tape) {
    quiet_->sound = &sound;
    quiet_->tape = &tape;
    panel_.StartTape();
}

// Settled means both that the clock ran out of work and that the sequencer is no longer busy. A
// `from` beyond the log is cut to its size and gives an empty list: with 5 events, 9 becomes 5.
// The events are copies, so later presses do not disturb them.
std::vector<TripEvent> HeadlessDisplay::settle(size_t from, bool* settled) {
    const bool done = tripClock_.runUntilIdle();
    if (settled)
        *settled = done && !trip_.busy();
    return {events_.begin() + static_cast<std::ptrdiff_t>(std::min(from, events_.size())),
            events_.end()};
}

std::vector<TripEvent> HeadlessDisplay::setRouteOnKeypad(const QString& route,
                                                         const QString& section) {
    // Taken before the first key, so that events raised while typing are included.
    const size_t from = events_.size();
    keyInRoute(route, section);
    return settle(from);
}

// Route "25" and section "1" send route mode, 2, 5, section mode, 1 and then the set. Characters
// that are not digits are skipped, and an empty text still sends its mode key.
void HeadlessDisplay::keyInRoute(const QString& route, const QString& section) {
    panel_.KeypadKey(ControlPanel::kKeyRouteMode);
    for (QChar c : route)
        if (c.isDigit())
            panel_.KeypadKey(c.digitValue());
    panel_.KeypadKey(ControlPanel::kKeySectionMode);
    for (QChar c : section)
        if (c.isDigit())
            panel_.KeypadKey(c.digitValue());
    panel_.RouteSet(1);
}

std::vector<TripEvent> HeadlessDisplay::press(void (ControlPanel::*button)(), bool* settled) {
    const size_t from = events_.size();
    (panel_.*button)();
    return settle(from, settled);
}

// Stops count from 1 but CurrentIndex from 0, so stop 1 sets index 0. k is not checked here: the
// caller keeps it within 1..stopCount().
void HeadlessDisplay::showStop(int k) {
    routeState_.CurrentIndex = static_cast<qint16>(k - 1);
    presentation_.DispData(k);
}

// Takes at most five leading ASCII digits: "25.hy3" gives "25", "1234567.hy3" gives "12345" and
// "route7.hy3" gives an empty text.
QString RouteTextOfFile(const QString& path) {
    const QString base = QFileInfo(path).fileName();
    qsizetype n = 0;
    while (n < base.size() && n < 5 && base[n] >= u'0' && base[n] <= u'9')
        ++n;
    return base.left(n);
}

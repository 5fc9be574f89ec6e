/*
 * Turns each control's reaction into a press handed to the trip's sequencer, which runs it at once
 * or after the presses already waiting. Public methods check or capture their arguments when
 * called. The work, in lambdas or lower-case private methods, reads the panel's state only when
 * the press runs. Route entry, steps and route sets end in routeOps_, which is given logging
 * wrappers around the sound and presenter ports, so what it plays or shows lands in the trip's
 * log. Most state changes finish with Changed(), on which the window rereads the values and the
 * Enables flags.
 */
#include "fare/ControlPanel.h"

#include "companion/Prompter.h"
#include "settings/OptionValues.h"

#include <exception>

namespace {

// Sound channel key for the panel's own clicks. The number after its first character is what the
// trip's log records, here 1.
const QString kS1 = QStringLiteral("S1");

} // namespace

// Forwards first, because only the returned play tells whether a sound started and under which id;
// a sound that did not start leaves no log entry. The logged number is the key without its first
// character, so "S1" gives 1, and a remainder that is not a number gives 0.
SoundPlay ControlPanel::NotedSound::PlaySnd(const QString& file, const QString& key, bool wait) {
    const SoundPlay play = sound_.PlaySnd(file, key, wait);
    if (play.plays())
        trip_.note(TripEvent::Kind::SoundStarted, key.mid(1).toInt(), file, play.id);
    return play;
}

// The note follows the call, so a presenter that throws leaves no record of a stop shown.
void ControlPanel::NotedPresenter::DispData(int stop) {
    presenter_.DispData(stop);
    trip_.note(TripEvent::Kind::StopShown, stop);
}

// routeOps_ keeps working through sound_ and presenter_, so both must stay declared before it in
// the class. Members are built in declaration order, whatever the order written here.
ControlPanel::ControlPanel(StopTable& table, RouteState& state, const OptionValues& options,
                           Ports ports)
    : table_(table), state_(state), options_(options), ports_(ports),
      sound_(ports.sound, ports.trip), presenter_(ports.presenter, ports.trip),
      routeOps_(table, state, options,
                RouteOps::Ports{sound_, ports.tape, ports.stopName, ports.cells, *this, presenter_,
                                ports.trip, ports.prompter, ports.clock}) {}

void ControlPanel::Load(const QString& exeBaseName) {
    ports_.mainWindow.SetCaption(QStringLiteral("ミルネリオン - 型番:") + exeBaseName);
    // The speech support starts once the windows are up; until then the
    // frame says what it is expected to come to, so that it does not change
    // its words a moment after the first paint.
    tapeCaption_ = ports_.tape.SpeechExpected() ? TapeCaptionAvailable() : TapeCaptionUnavailable();
}

void ControlPanel::StartTape() {
    const bool speech = ports_.tape.InitTape();
    enables_.tapeFrame = speech;
    tapeCaption_ = speech ? TapeCaptionAvailable() : TapeCaptionUnavailable();
    emit Changed();
    // Comes last: a route set held back until the speech start goes on from here, and the frame's
    // state and caption must be settled by then.
    ports_.trip.ready();
}

void ControlPanel::KeypadKey(int k) {
    ports_.trip.press(QStringLiteral("KeypadKey"), k, [this, k] { keypadKey(k); });
}

// The click sounds for every key, even one that then changes nothing. Digits go to the field
// chosen by the last mode key, the section field at first. A mode key also empties its field, so
// 10, 1, 2 leaves "12" in the route field whatever stood there before.
void ControlPanel::keypadKey(int k) {
    sound_.PlaySnd(options_.text(OptId::txtSelectSound_1), kS1, false);
    if (k >= 0 && k <= 9) {
        const bool route = target_ == KeypadTarget::Route;
        QString& field = route ? routeField_ : sectionField_;
        // A full field drops further digits, after 5 for the route or 3 for the section, rather
        // than shifting the earlier ones out.
        if (field.size() >= (route ? kRouteDigits : kSectionDigits))
            return;
        field += QChar(u'0' + k);
    } else if (k == kKeyRouteMode) {
        target_ = KeypadTarget::Route;
        routeField_.clear();
    } else if (k == kKeySectionMode) {
        target_ = KeypadTarget::Section;
        sectionField_.clear();
    } else {
        return;
    }
    emit Changed();
}

void ControlPanel::SelectRouteDigit(int i, int digit) {
    (void)routeDigits_.at(static_cast<size_t>(i));
    // The unused at() above throws for a bad list number in the caller, even when this press has
    // to wait and would otherwise fail much later.
    ports_.trip.press(QStringLiteral("SelectRouteDigit"), i, [this, i, digit] {
        routeDigits_.at(static_cast<size_t>(i)) = digit;
        sound_.PlaySnd(options_.text(OptId::txtSelectSound_1), kS1, false);
        emit Changed();
    });
}

void ControlPanel::SelectSectionDigit(int i, int digit) {
    (void)sectionDigits_.at(static_cast<size_t>(i));
    ports_.trip.press(QStringLiteral("SelectSectionDigit"), i, [this, i, digit] {
        sectionDigits_.at(static_cast<size_t>(i)) = digit;
        sound_.PlaySnd(options_.text(OptId::txtSelectSound_0), kS1, false);
        emit Changed();
    });
}

// Unselected lists hold -1 and are skipped without leaving a gap: -1, 1, -1, 2, -1 gives "12", and
// no selection at all gives an empty text.
QString ControlPanel::ListRouteText() const {
    QString s;
    for (int d : routeDigits_)
        if (d >= 0 && d <= 9)
            s += QChar(u'0' + d);
    return s;
}

QString ControlPanel::ListSectionText() const {
    QString s;
    for (int d : sectionDigits_)
        if (d >= 0 && d <= 9)
            s += QChar(u'0' + d);
    return s;
}

void ControlPanel::RouteSet(int index) {
    // The fields are read when the press runs, as they then stand.
    ports_.trip.press(QStringLiteral("RouteSet"), index, [this, index] {
        if (index == 1)
            routeOps_.RouteSet(routeField_, sectionField_);
        else
            routeOps_.RouteSet(ListRouteText(), ListSectionText());
    });
}

void ControlPanel::Step(int index) {
    ports_.trip.press(QStringLiteral("Step"), index, [this, index] { routeOps_.Step(index); });
}

void ControlPanel::PanelDoubleClick(int k) {
    if (k != 0 && k != 1)
        return;
    ports_.trip.press(QStringLiteral("PanelDoubleClick"), k, [this, k] {
        backFrame_ = k;
        emit Changed();
    });
}

void ControlPanel::DisplayClear(bool clear) {
    ports_.trip.press(QStringLiteral("DisplayClear"), clear ? 1 : 0,
                      [this, clear] { displayClear(clear); });
}

// Clearing leaves the route state alone, so switching back can show the current stop again from
// CurrentIndex. cleared_ also keeps EnableStepping from turning the step buttons on while the
// display is blank.
void ControlPanel::displayClear(bool clear) {
    if (clear) {
        ports_.stopName.SetChimei(QString());
        // Fare cells are numbered from 1, so the last one is kFareCells itself.
        for (int i = 1; i <= kFareCells; ++i)
            ports_.cells.ResetDegit(i, false);
        ports_.mainWindow.StopClock();
        ports_.mainWindow.SetClockValue(0, QString());
        ports_.mainWindow.SetClockValue(1, QString());
        cleared_ = true;
        enables_.entryPanels = false;
        enables_.stepButtons = false;
        enables_.tapeFrame = false;
        enables_.frame6 = false;
        emit Changed();
        return;
    }
    cleared_ = false;
    enables_.entryPanels = true;
    enables_.stepButtons = true;
    enables_.frame6 = true;
    // The clock restarts only if it is in use, since clearing stopped it without asking.
    if (ports_.mainWindow.ClockInUse())
        ports_.mainWindow.StartClock();
    enables_.tapeFrame = ports_.tape.SpeechAvailable();
    emit Changed();
    // The stop shown is one past CurrentIndex: index 0 shows stop 1. It goes through the wrapper,
    // so the trip logs it like a step.
    presenter_.DispData(state_.CurrentIndex + 1);
}

void ControlPanel::SetLateNight(bool on) {
    ports_.trip.press(QStringLiteral("SetLateNight"), on ? 1 : 0, [this, on] {
        state_.LateNight = on;
        emit Changed();
    });
}

void ControlPanel::SelectCompany(int index) {
    // Any negative index, such as a combo box without a selection, is stored as -1.
    ports_.trip.press(QStringLiteral("SelectCompany"), index, [this, index] {
        state_.Company = static_cast<qint16>(index < 0 ? -1 : index);
    });
}

void ControlPanel::SetPreviewOpen(bool open) {
    ports_.trip.press(QStringLiteral("SetPreviewOpen"), open ? 1 : 0, [this, open] {
        previewOpen_ = open;
        emit Changed();
    });
}

QString ControlPanel::PreviewToggleCaption() const {
    return previewOpen_ ? QStringLiteral("<<") : QStringLiteral(">>");
}

QString ControlPanel::PreviewToggleToolTip() const {
    return previewOpen_ ? QStringLiteral("整理券プレビューを隠します")
                        : QStringLiteral("整理券プレビューを開きます");
}

void ControlPanel::SliderChanged(int k, int value) {
    // The left end holds the larger value, so the limits come from minimum() and maximum(): slider
    // 0 runs from 1 to 2000, slider 1 from 0 to 3000. A slider number other than these throws from
    // at().
    const SliderRange& r = kSliders.at(static_cast<size_t>(k));
    // Refused at once, whenever the change itself runs.
    if (value < r.minimum() || value > r.maximum())
        throw RidError(QStringLiteral("スクロールの値 %1 は範囲外です（%2～%3）")
                           .arg(value)
                           .arg(r.minimum())
                           .arg(r.maximum()));
    ports_.trip.press(QStringLiteral("SliderChanged"), k,
                      [this, k, value] { setSlider(k, value); });
}

// Both values are sent on each change, whichever slider moved. Slider 0 becomes the scroll speed
// and fits a qint16 because SliderChanged limits it to 2000; slider 1 is the wait before
// scrolling, in milliseconds.
void ControlPanel::setSlider(int k, int value) {
    sliders_.at(static_cast<size_t>(k)) = value;
    ports_.stopName.setSpeed(static_cast<qint16>(sliders_[0]));
    ports_.stopName.setScrollStartWait(sliders_[1]);
    emit Changed();
}

void ControlPanel::Option4_Click(int mode) {
    if (mode < 0 || mode > 2)
        return;
    ports_.trip.press(QStringLiteral("Option4_Click"), mode, [this, mode] {
        backlight_ = mode;
        ports_.backlight.Option4_Click(mode);
        emit Changed();
    });
}

void ControlPanel::TapeNextPressed() {
    ports_.trip.press(QStringLiteral("TapeNext"), 1, [this] { tapePressed(1); });
}

void ControlPanel::TapeBackPressed() {
    ports_.trip.press(QStringLiteral("TapeBack"), 0, [this] { tapePressed(0); });
}

// Next (1) or back (0): the move and its chime, the speech (after the chime
// when it is played out first), then the data step when the entry reached
// asks for one. A failing engine must not keep the fares from stepping.
void ControlPanel::tapePressed(int index) {
    // Asks for the position when it runs, after the move, so the flag is that of the entry
    // reached. It calls routeOps_ directly because this already runs inside a press; the public
    // Step() would make another one.
    auto stepTest = [this, index] {
        if (ports_.tape.GetTapeStepFlag(ports_.tape.GetTapePos()) == 1)
            routeOps_.Step(index);
    };
    TapeCue cue;
    try {
        cue = index == 1 ? ports_.tape.TapeNext() : ports_.tape.TapeBack();
    } catch (const std::exception&) {
        // When the move itself fails there is no cue to play or speak, but the step flag at the
        // present position is still honoured.
        stepTest();
        return;
    }
    // The announcement port hands back a chime it has started itself, so it is noted here rather
    // than by NotedSound.
    if (cue.chime.plays())
        ports_.trip.note(TripEvent::Kind::SoundStarted, cue.chimeKey.mid(1).toInt(), cue.chimeFile,
                         cue.chime.id);
    // An empty SoundPlay stands for nothing to wait for. The cue and stepTest are captured by
    // value because the continuation may run after this method has returned.
    ports_.trip.afterSound(cue.waitChime ? cue.chime : SoundPlay{}, [this, cue, stepTest] {
        if (cue.speaks) {
            try {
                // A speech failure is swallowed here so that stepTest below still runs. An id of 0
                // is not logged.
                const TapeSpeech speech = ports_.tape.SpeakTape(cue.position);
                if (speech.id != 0)
                    ports_.trip.note(TripEvent::Kind::SpeechStarted, cue.position, speech.text,
                                     speech.id);
            } catch (const std::exception&) {
            }
        }
        stepTest();
    });
}

void ControlPanel::TapeStopPressed() {
    ports_.trip.press(QStringLiteral("TapeStop"), 0, [this] { ports_.tape.StopTape(); });
}

void ControlPanel::TapeSetPressed() {
    ports_.trip.press(QStringLiteral("TapeSet"), 0, [this] { ports_.tape.ShowTapeAdjust(); });
}

void ControlPanel::OpenOptions() {
    ports_.trip.press(QStringLiteral("OpenOptions"), 0, [this] { openOptions(); });
}

void ControlPanel::openOptions() {
    ports_.mainWindow.SetEnabled(false);
    enables_.panel = false;
    emit Changed();
    ports_.optionsWindow.ShowModal();
    ports_.mainWindow.SetEnabled(true);
    enables_.panel = true;
    emit Changed();
    // Blanks the line before the name is drawn again, so the name appears with the settings the
    // line has after the options window closes.
    ports_.stopName.SetChimei(QString());
    ports_.stopName.SetChimei(table_[state_.CurrentIndex + 1].Name);
}

QString ControlPanel::VersionText(const QString& exeBaseName, int year) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("機種：") + exeBaseName + crlf + QStringLiteral("バージョン：") +
           QStringLiteral(RID_VERSION) + QStringLiteral("  ServiceRelease 1") + crlf + crlf +
           QStringLiteral("配布：ミルネ・プロジェクト") + crlf +
           QStringLiteral("開発：ミルネ開発チーム  Copyright (C) ") + QString::number(year) + crlf +
           crlf +
           QStringLiteral("停留所名の読み：各バス事業者の公開データ（LICENSE.stop-readings）") +
           crlf;
}

void ControlPanel::ShowVersion(const QString& exeBaseName,
                               const std::function<void(const QString&)>& box) {
    // The name and the box function are copied into the press, which may run after the caller's
    // own objects are gone.
    ports_.trip.press(QStringLiteral("ShowVersion"), 0, [this, exeBaseName, box] {
        ports_.mainWindow.SetEnabled(false);
        box(VersionText(exeBaseName, ports_.clock.today().year()));
        ports_.mainWindow.SetEnabled(true);
    });
}

bool ControlPanel::QueryQuit() {
    if (!ports_.trip.runsNow()) {
        // The window stays for now; a yes once the press before has ended
        // ends the program from there.
        ports_.trip.press(QStringLiteral("QueryQuit"), 0, [this] { askQuit(); });
        return false;
    }
    bool quit = false;
    // Capturing the local by reference holds only because runsNow() was true, so the press runs
    // before this method returns. The waiting branch above must not do the same, and therefore
    // answers false.
    ports_.trip.press(QStringLiteral("QueryQuit"), 0, [this, &quit] { quit = askQuit(); });
    return quit;
}

// Anything but yes returns before a single port is touched. After a yes, the display is blanked,
// sounds and speech are released and the settings saved, all before EndProgram(), which has to
// stay last.
bool ControlPanel::askQuit() {
    if (ports_.prompter.ask(QuitTitle(), QuitQuestion(), Prompter::Buttons::YesNo,
                            Prompter::Icon::Question) != Prompter::Answer::Yes)
        return false;
    ports_.stopName.SetChimei(QString());
    ports_.sound.CloseSndAll();
    ports_.tape.ReleaseTape();
    ports_.settings.SaveSettings();
    ports_.programEnd.EndProgram();
    return true;
}

// Switches are stored as 1 or 0. The window position is not filled in here.
void ControlPanel::FillCtrlDataInfo(CtrlDataInfo& info) const {
    info.BackFrame = static_cast<qint16>(backFrame_);
    info.ScrollSpeed = sliders_[0];
    info.ScrollInterval = sliders_[1];
    info.LateNight = state_.LateNight ? 1 : 0;
    info.PreviewOpen = previewOpen_ ? 1 : 0;
}

void ControlPanel::ApplyCtrlDataInfo(const CtrlDataInfo& info) {
    // The stored values go through the controls' own reactions, in the order
    // the settings file restores them; a value out of range stops the load there.
    SliderChanged(0, static_cast<qint16>(info.ScrollSpeed));
    SliderChanged(1, static_cast<qint16>(info.ScrollInterval));
    // Checked here because PanelDoubleClick silently ignores other numbers. Slider values handed
    // on before the throw are not taken back.
    if (info.BackFrame != 0 && info.BackFrame != 1)
        throw RidError(
            QStringLiteral("入力パネルの番号 %1 は範囲外です（0～1）").arg(info.BackFrame));
    // Set directly so the panel order holds at once, even if the presses have to wait;
    // PanelDoubleClick below sets the same value again and emits Changed().
    backFrame_ = info.BackFrame;
    SetPreviewOpen(info.PreviewOpen != 0);
    SetLateNight(info.LateNight != 0);
    PanelDoubleClick(info.BackFrame);
}

// While the display is cleared the step buttons stay off, and displayClear(false) turns them on
// later. The clear button is first enabled here.
void ControlPanel::EnableStepping() {
    enables_.stepButtons = !cleared_;
    enables_.clearButton = true;
    emit Changed();
}

// tapeButtons is set only by a good load and is not reset afterwards; a failed load turns off the
// frame around the buttons instead.
void ControlPanel::TapeLoaded(TapeLoad result) {
    switch (result) {
    case TapeLoad::NotRead:
        return;
    case TapeLoad::Failed:
        // Nothing stale can be spoken: the frame stays off until a good load.
        enables_.tapeFrame = false;
        break;
    case TapeLoad::Loaded:
        // A good load without speech support changes nothing, so the frame keeps its state and
        // Changed() is not emitted.
        if (!ports_.tape.SpeechAvailable())
            return;
        enables_.tapeFrame = true;
        enables_.tapeButtons = true;
        break;
    }
    emit Changed();
}

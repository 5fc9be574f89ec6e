/*
 * Drives a control panel on simulated time and records what it displays and reports. Key presses
 * go through the panel, which works on the shared table, state and sequencer; its output lands in
 * DisplayRecord, its messages in a string list. After a press, settle() runs the clock and returns
 * the events added since. attach() must come before any press, since it creates the panel.
 */
#include "fare/TripRunner.h"

#include "companion/Prompter.h"

namespace {

// Keeps every message, answering as a driver who reads it (OK, or No).
class Messages : public Prompter {
public:
    explicit Messages(QStringList& texts) : texts_(texts) {}
    Answer ask(const QString&, const QString& text, Buttons buttons, Icon) override {
        texts_ << text;
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }

private:
    QStringList& texts_;
};

} // namespace

QString DisplayRecord::cellsText() const {
    QStringList parts;
    for (const Cell& c : cells_)
        parts << (c.shows == Cell::Shows::LampTest ? QStringLiteral("8")
                  : c.shows == Cell::Shows::Blank  ? QStringLiteral("-")
                                                   : c.value);
    return parts.join(u' ');
}

DisplayRecord::Cell& DisplayRecord::at(int cell) {
    // Cells count from 1; 0 wraps to a huge index, so at() throws std::out_of_range for it as for
    // numbers above kFareCells.
    return cells_.at(static_cast<size_t>(cell - 1));
}

void DisplayRecord::ResetDegit(int cell, bool lampTest) {
    at(cell).shows = lampTest ? Cell::Shows::LampTest : Cell::Shows::Blank;
}

void DisplayRecord::setValue(int cell, const QString& value) {
    Cell& c = at(cell);
    c.shows = Cell::Shows::Value;
    c.value = value;
}

void DisplayRecord::SetChimei(const QString& text) {
    name_ = text;
    // The mode is copied at drawing time: loadRoute sets mode 0, draws and restores the old mode,
    // and nameMode_ stays 0.
    nameMode_ = mode_;
    nameSince_ = clock_.nowMs();
}

TripRunner::TripRunner(const OptionValues& options, QDateTime start)
    : options_(options), clock_(std::move(start)), prompter_(std::make_unique<Messages>(messages_)),
      presentation_(table_, state_, options, {display_, display_, display_, clock_}) {
    ClearFareCells(display_);
}

TripRunner::~TripRunner() = default;

void TripRunner::attach(SoundChannelsPort& sound, AnnouncementPort& tape) {
    panel_ = std::make_unique<ControlPanel>(
        table_, state_, options_,
        ControlPanel::Ports{sound, display_, display_, presentation_, quiet_, tape, quiet_, quiet_,
                            quiet_, quiet_, sequencer_, *prompter_, clock_});
    panel_->Load(QStringLiteral("rid860"));
    panel_->StartTape();
}

std::vector<TripEvent> TripRunner::settle(size_t from, bool* settled) {
    const bool done = clock_.runUntilIdle();
    // An idle clock is not enough: a wait for the sound side's start has no timer, yet still holds
    // later presses back.
    if (settled)
        *settled = done && !sequencer_.busy();
    // A start beyond the end gives an empty list.
    return {events_.begin() + static_cast<std::ptrdiff_t>(std::min(from, events_.size())),
            events_.end()};
}

std::vector<TripEvent> TripRunner::setRoute(const QString& route, const QString& section) {
    const size_t from = events_.size();
    ControlPanel& p = *panel_;
    p.KeypadKey(ControlPanel::kKeyRouteMode);
    // Only digits become keys: "1-2" is typed as 1, then 2.
    for (QChar c : route)
        if (c.isDigit())
            p.KeypadKey(c.digitValue());
    p.KeypadKey(ControlPanel::kKeySectionMode);
    for (QChar c : section)
        if (c.isDigit())
            p.KeypadKey(c.digitValue());
    p.RouteSet(1);
    return settle(from);
}

std::vector<TripEvent> TripRunner::press(void (ControlPanel::*button)(), bool* settled) {
    const size_t from = events_.size();
    ((*panel_).*button)();
    return settle(from, settled);
}

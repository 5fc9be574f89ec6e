#pragma once

#include "fare/Clock.h"
#include "fare/Ports.h"
#include "fare/RouteState.h"
#include "fare/StopTable.h"

#include <QDateTime>

#include <functional>
#include <optional>

class OptionValues;
class Prompter;

// What the display shows for one stop: fares, information digits, the ticket
// preview and the stop name. The route set and the steps call it; what the
// driver chose on the panel (late-night fares, the company) it reads from the
// route state.
class FarePresentation : public PresenterPort {
public:
    struct Ports {
        FareValuesPort& cells;
        StopNamePort& stopName;
        TicketPreviewPort& preview;
        const Clock& clock; // the ticket's date and time
    };

    FarePresentation(const StopTable& table, const RouteState& state, const OptionValues& options,
                     Ports ports);

    static constexpr int kCells = kFareCells;

    // Shows StopTable entry `stop` (1..RecordCount). A stop outside the table
    // shows nothing.
    void DispData(int stop) override;

    // The date printed on the ticket under the current options.
    QString ticketDateText() const;

private:
    void showInformationDigits(int stop, const StopEntry& e);
    void showTicketPreview(int stop, const StopEntry& e);
    void showStopName(int stop, const StopEntry& e);

    const StopTable& table_;
    const RouteState& state_;
    const OptionValues& options_;
    Ports ports_;
};

// Sets Value 0 on cells 1..40, in that order.
void ClearFareCells(FareValuesPort& cells);

// Writes the ticket-number labels for label mode `mode` (0..11) and the
// leading-zero option `zeroFill` (nonzero = on). Failures are shown through
// `prompter`.
void SeirikenNumSet(TicketLabelsPort& labels, Prompter& prompter, int mode, int zeroFill);

// The caption of label `label` (1..40) under `mode`, when the mode gives it
// one; the words of label 1 in the modes 2..11 included.
std::optional<QString> TicketLabelCaption(int mode, bool zeroFill, int label);

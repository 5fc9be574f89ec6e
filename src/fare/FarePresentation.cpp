/*
 * Puts one stop on the display and writes the captions of the ticket-number labels. DispData takes
 * the stop's entry from the table and sends it out in a fixed order: fares, information digits,
 * ticket preview, stop name. Route state and options are read afresh on each call, so a change
 * there shows with the next DispData. The label functions stand apart from the class and depend
 * only on the mode and the zero-fill option they are given.
 */
#include "fare/FarePresentation.h"

#include "companion/Prompter.h"
#include "companion/TextB.h"
#include "fare/TicketDate.h"
#include "settings/OptionValues.h"

#include <limits>

namespace {

// Guards cells chosen by an option: a stored -1 becomes cell 0 and is refused.
bool validCell(int cell) {
    return cell >= 1 && cell <= FarePresentation::kCells;
}

// The words label 1 carries in the modes that show no number there.
QString labelOneWords(int mode) {
    // Modes go in pairs with the same words; the two of a pair differ in where labels 2..40 start
    // counting. Modes 10 and 11 get an empty text, which blanks label 1.
    switch (mode) {
    case 2:
    case 3:
        return QStringLiteral("な し");
    case 4:
    case 5:
        return QStringLiteral("無 券");
    case 6:
    case 7:
        return QStringLiteral("券なし");
    case 8:
    case 9:
        return QStringLiteral("券無し");
    default:
        return {};
    }
}

} // namespace

// Keeps references only, so the table, state, options and ports must outlive this object.
FarePresentation::FarePresentation(const StopTable& table, const RouteState& state,
                                   const OptionValues& options, Ports ports)
    : table_(table), state_(state), options_(options), ports_(ports) {}

void FarePresentation::DispData(int stop) {
    if (stop < 1 || stop > StopTable::kMaxEntries)
        return;
    const StopEntry& e = table_[stop];

    const bool lateNight = state_.LateNight;
    // Starts at the route's section: with Section 5 this loop writes cells 5..40 and leaves 1..4
    // as they are. A Section below 1 starts at cell 1.
    for (int i = std::max<int>(state_.Section, 1); i <= kCells; ++i) {
        qint32 v = e.column(i);
        // A stored -1 passes through unchanged, as doubling would make it -2. The sum is 32 bits
        // wide because 20000 doubled no longer fits a qint16.
        if (lateNight && v != -1)
            v *= 2;
        ports_.cells.setNumber(i, v);
    }

    // Has to follow the fares: the digits go to cells of the same display, and the loop above
    // would overwrite them.
    showInformationDigits(stop, e);
    showTicketPreview(stop, e);
    // Input that came meanwhile waits until this returns to the event loop,
    // so the name shown is always the fares' own stop's.
    showStopName(stop, e);
}

// The lists are numbered from 0, cells and columns from 1, hence the + 1. When two digits choose
// the same cell, the later block wins.
void FarePresentation::showInformationDigits(int stop, const StopEntry& e) {
    auto target = [this](OptId list) { return options_.number(list) + 1; };

    if (options_.isChecked(OptId::Check3_0)) {
        const int cell = target(OptId::Combo4_0);
        if (validCell(cell))
            ports_.cells.setNumber(cell, options_.isChecked(OptId::Check3_4) ? stop - 1 : stop);
    }
    if (options_.isChecked(OptId::Check3_1)) {
        const int cell = target(OptId::Combo4_1);
        if (validCell(cell))
            ports_.cells.setNumber(cell, e.TicketNumber);
    }
    if (options_.isChecked(OptId::Check3_2)) {
        const int cell = target(OptId::Combo4_2);
        if (validCell(cell))
            ports_.cells.setText(cell, state_.RouteText);
    }
    if (options_.isChecked(OptId::Check3_3)) {
        const int cell = target(OptId::Combo4_3);
        const int column = options_.number(OptId::Combo4_4) + 1;
        // The column is an option too and is checked like the cell. Its value is shown as stored,
        // without the late-night doubling.
        if (validCell(cell) && column >= 1 && column <= StopTable::kColumns)
            ports_.cells.setNumber(cell, e.column(column));
    }
}

QString FarePresentation::ticketDateText() const {
    return TicketDate(options_, ports_.clock.today(), state_.TicketDate);
}

void FarePresentation::showTicketPreview(int stop, const StopEntry& e) {
    const QString date = ticketDateText();
    // Cleared before the option is looked at, so that switching the preview off does not leave an
    // earlier stop's ticket standing.
    ports_.preview.clear();
    if (options_.isChecked(OptId::chkUseSeiriPrev)) {
        TicketFields f;
        f.stopName = e.Name;
        f.dateText = date;
        f.timeText = ports_.clock.now().time().toString(QStringLiteral("HH:mm:ss"));
        f.route = DigitsValue(state_.RouteText);
        f.ticket = e.TicketNumber;
        f.index = static_cast<qint16>(stop);
        f.company = state_.Company;
        ports_.preview.draw(options_.text(OptId::txtSeiriPlgDir), f);
    }
    ports_.preview.refresh();
}

void FarePresentation::showStopName(int stop, const StopEntry& e) {
    const int mode = options_.number(OptId::Combo6);
    // The first record of a route never carries the "次は" prefix.
    if (stop == 1) {
        ports_.stopName.setTsugiwaMode(0);
        ports_.stopName.SetChimei(e.Name);
        // The option's mode is put back once the name is set, so the element ends up in that mode
        // whichever stop was shown.
        ports_.stopName.setTsugiwaMode(mode);
    } else {
        ports_.stopName.setTsugiwaMode(mode);
        ports_.stopName.SetChimei(e.Name);
    }
}

void ClearFareCells(FareValuesPort& cells) {
    for (int i = 1; i <= FarePresentation::kCells; ++i)
        cells.setNumber(i, 0);
}

// An empty optional means that the mode or label is out of range; an empty string, as for label 1
// in mode 10, is a real caption.
std::optional<QString> TicketLabelCaption(int mode, bool zeroFill, int label) {
    if (mode < 0 || mode > 11 || label < 1 || label > FarePresentation::kCells)
        return std::nullopt;
    if (label == 1 && mode >= 2)
        return labelOneWords(mode);
    // Mode 0 and the odd modes from 3 count from 1; mode 1 and the even modes
    // from 2 count from 0.
    const bool fromZero = mode == 1 || (mode >= 2 && mode % 2 == 0);
    // Label 2 reads 1 in mode 2 and 2 in mode 3. With zero fill these become 01 and 02 before the
    // change to full-width digits.
    const int number = fromZero ? label - 1 : label;
    const QString digits = zeroFill ? QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'))
                                    : QString::number(number);
    return ToFullWidthDigits(digits);
}

// Whatever is thrown while the labels are written ends in a message, with code 1, 2 or 3 for the
// kind of exception. Labels written before that keep their new captions.
void SeirikenNumSet(TicketLabelsPort& labels, Prompter& prompter, int mode, int zeroFill) {
    auto report = [&prompter](int code, const QString& description) {
        const QString nl = QStringLiteral("\r\n\r\n");
        prompter.ask(QStringLiteral("エラー！"),
                     QStringLiteral("エラーです！") + nl + QStringLiteral("コード：") +
                         QString::number(code) + nl + QStringLiteral("内容：") + description + nl +
                         QStringLiteral("モジュール：IniIO-SeirikenNumSet( )"),
                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
    };
    try {
        if (mode < 2) {
            labels.setLabelOneFace(TicketLabelsPort::Face::Number);
        } else {
            labels.setLabelOneFace(TicketLabelsPort::Face::PGothic);
            labels.setCaption(1, labelOneWords(mode));
        }
        for (int label = 1; label <= FarePresentation::kCells; ++label) {
            // Label 1 already has its words from above; in modes 0 and 1 it is numbered here like
            // the rest.
            if (label == 1 && mode >= 2)
                continue;
            if (const auto caption = TicketLabelCaption(mode, zeroFill != 0, label))
                labels.setCaption(label, *caption);
        }
    } catch (const RidError& e) {
        report(1, e.description());
    } catch (const std::exception& e) {
        report(2, QString::fromUtf8(e.what()));
    } catch (...) {
        report(3, QStringLiteral("原因不明のエラー"));
    }
}

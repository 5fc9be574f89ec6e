#include "settings/OptionValues.h"

#include "companion/FareCells.h"

#include <cassert>

namespace {

using K = OptKind;
using O = OptId;

constexpr qint32 kSelected = -1;

// Radio groups; members share a number.
enum Group {
    None,
    PanelAssign, // Option3(0)/(1)
    PanelOff,    // Option3(7)/(6)
    PanelOn1,    // Option3(3)/(2)
    PanelOn2,    // Option3(4)/(5)
    StepSound,   // Option2(0)/(1)
    StepWait,    // Option6(0)/(1)
    ChimeSound,  // Option2(2)/(3)
    ChimeWait,   // Option7(0)/(1)
    TicketDate,  // Option4(0)/(1)/(2)
};

constexpr OptionDef T(O id, const char* n) {
    return {id, n, K::Text, 0, None, 0};
}
constexpr OptionDef C(O id, const char* n, qint32 v) {
    return {id, n, K::Check, v, None, 0};
}
constexpr OptionDef R(O id, const char* n, bool on, int g) {
    return {id, n, K::Choice, on ? kSelected : 0, g, 0};
}
constexpr OptionDef L(O id, const char* n, qint32 v, int maxIndex) {
    return {id, n, K::ListPos, v, None, maxIndex};
}
constexpr OptionDef Col(O id, const char* n, ColorRef c) {
    return {id, n, K::Colour, static_cast<qint32>(c), None, 0};
}

// Each entry says on its line what the option means: the control's name alone
// does not tell. "Step" is the data step (データ送り/戻し), "chime" the sound
// before an announcement; a cell or column number shown as "+ 1" is stored
// 0-based.
constexpr std::array<OptionDef, kOptionCount> kCatalogue = {{
    T(O::Text2_0, "Text2(0)"), // folder of the fare data files (<route>.hy3)
    T(O::Text2_1, "Text2(1)"), // folder of the announcement files (<route>tp.csv)

    C(O::Check1, "Check1", 1), // ticket-number labels shown above the fare cells
    Col(O::Command5_0, "Command5(0)", RGB(255, 255, 255)), // label text colour, backlight OFF
    Col(O::Command5_1, "Command5(1)", RGB(192, 255, 192)), // label text colour, backlight ON1
    Col(O::Command5_2, "Command5(2)", RGB(192, 255, 192)), // label text colour, backlight ON2
    L(O::Combo2, "Combo2", 0, 11),                    // ticket-number label mode, one of twelve
    C(O::Check2, "Check2", 0),                        // one-digit ticket numbers get a leading zero
    R(O::Option3_0, "Option3(0)", true, PanelAssign), // built-in panels assigned automatically
    R(O::Option3_1, "Option3(1)", false, PanelAssign), // panel chosen per backlight mode below
    R(O::Option3_7, "Option3(7)", true, PanelOff),     // backlight OFF: built-in panel
    R(O::Option3_6, "Option3(6)", false, PanelOff), // backlight OFF: user panel txtSelectPanel(0)
    R(O::Option3_3, "Option3(3)", true, PanelOn1),  // backlight ON1: built-in panel
    R(O::Option3_2, "Option3(2)", false, PanelOn1), // backlight ON1: user panel txtSelectPanel(1)
    R(O::Option3_4, "Option3(4)", true, PanelOn2),  // backlight ON2: built-in panel
    R(O::Option3_5, "Option3(5)", false, PanelOn2), // backlight ON2: user panel txtSelectPanel(2)
    T(O::txtSelectPanel_0, "txtSelectPanel(0)"),    // user panel image, backlight OFF
    T(O::txtSelectPanel_1, "txtSelectPanel(1)"),    // user panel image, backlight ON1
    T(O::txtSelectPanel_2, "txtSelectPanel(2)"),    // user panel image, backlight ON2

    Col(O::Command8_0, "Command8(0)", RGB(128, 128, 128)), // digit background (fare cells, clock)
    Col(O::Command8_1, "Command8(1)", RGB(150, 150, 150)), // unlit segments
    Col(O::Command8_2, "Command8(2)", RGB(248, 210, 114)), // lit segments
    C(O::Check3_0, "Check3(0)", 0),                        // show the stop's order number...
    L(O::Combo4_0, "Combo4(0)", 0, kFareCells - 1),        // ...in cell Combo4(0) + 1
    C(O::Check3_4, "Check3(4)", 0),                        // that order number counts from 0
    C(O::Check3_1, "Check3(1)", 0),                        // show the stop's ticket number...
    L(O::Combo4_1, "Combo4(1)", 0, kFareCells - 1),        // ...in cell Combo4(1) + 1
    C(O::Check3_2, "Check3(2)", 0),                        // show the route number...
    L(O::Combo4_2, "Combo4(2)", 0, kFareCells - 1),        // ...in cell Combo4(2) + 1
    C(O::Check3_3, "Check3(3)", 0),                        // show data column Combo4(4) + 1...
    L(O::Combo4_4, "Combo4(4)", 0, kFareColumns - 1),      // ...the column, 0-based...
    L(O::Combo4_3, "Combo4(3)", 0, kFareCells - 1),        // ...in cell Combo4(3) + 1

    Col(O::Command9_0, "Command9(0)", RGB(128, 128, 128)), // stop-name background colour
    Col(O::Command9_1, "Command9(1)", RGB(255, 255, 0)),   // stop-name text colour
    L(O::Combo3, "Combo3", -1, 4), // stop-name font (the element's FontMode)
    C(O::Check4, "Check4", 0),     // stop name in bold
    L(O::Combo6, "Combo6", -1, 2), // "次は" display (the element's TsugiwaMode)
    Col(O::Command9_2, "Command9(2)", RGB(255, 255, 0)), // colour of "次は"
    L(O::Combo5, "Combo5", -1, 3),                       // "次は" font (TsugiwaFontMode)
    C(O::Check5, "Check5", 0),                           // "次は" in bold

    T(O::txtSelectSound_0, "txtSelectSound(0)"),    // sound of a route set and a section digit list
    T(O::txtSelectSound_1, "txtSelectSound(1)"),    // sound of a keypad key and a route digit list
    R(O::Option2_0, "Option2(0)", true, StepSound), // step sound: always txtSelectSound(7)
    R(O::Option2_1, "Option2(1)", false, StepSound), // step sound: by column Combo1 + 1
    R(O::Option6_0, "Option6(0)", false, StepWait),  // step sound played out, then the fares
    R(O::Option6_1, "Option6(1)", true, StepWait),   // step sound plays while the fares change
    T(O::txtSelectSound_7, "txtSelectSound(7)"),     // the step sound of Option2(0)
    L(O::Combo1, "Combo1", 0, kFareColumns - 1),   // data column (0-based) choosing the step sound
    T(O::txtSelectSound_8, "txtSelectSound(8)"),   // step sound for column value 1
    T(O::txtSelectSound_9, "txtSelectSound(9)"),   // step sound for column value 2
    T(O::txtSelectSound_10, "txtSelectSound(10)"), // step sound for column value 3
    R(O::Option2_2, "Option2(2)", true, ChimeSound),  // chime: always txtSelectSound(3)
    R(O::Option2_3, "Option2(3)", false, ChimeSound), // chime: by the announcement's sound flag
    R(O::Option7_0, "Option7(0)", true, ChimeWait),   // chime played out before speaking
    R(O::Option7_1, "Option7(1)", false, ChimeWait),  // chime plays while speaking
    T(O::txtSelectSound_3, "txtSelectSound(3)"),      // the chime of Option2(2)
    T(O::txtSelectSound_4, "txtSelectSound(4)"),      // chime for sound flag 1
    T(O::txtSelectSound_5, "txtSelectSound(5)"),      // chime for sound flag 2
    T(O::txtSelectSound_6, "txtSelectSound(6)"),      // chime for sound flag 3

    C(O::chkUseSeiriPrev, "chkUseSeiriPrev", 0),      // the ticket preview is drawn
    T(O::txtSeiriPlgDir, "txtSeiriPlgDir"),           // path of the ticket plugin file
    R(O::Option4_0, "Option4(0)", true, TicketDate),  // ticket date: system date at each drawing
    R(O::Option4_1, "Option4(1)", false, TicketDate), // ticket date: kept from the route set
    R(O::Option4_2, "Option4(2)", false, TicketDate), // ticket date: the fixed date Label10
    T(O::Label10, "Label10"),                         // the fixed ticket date, yyyy/mm/dd
}};

constexpr bool catalogueInOrder() {
    for (int i = 0; i < kOptionCount; ++i)
        if (static_cast<int>(kCatalogue[i].id) != i)
            return false;
    return true;
}
static_assert(catalogueInOrder(), "the catalogue must list every OptId in enum order");

} // namespace

std::span<const OptionDef> optionCatalogue() {
    return kCatalogue;
}

const OptionDef& optionDef(OptId id) {
    return kCatalogue[static_cast<int>(id)];
}

std::optional<OptId> optionByName(const QString& name) {
    for (const auto& d : kCatalogue)
        if (name == QLatin1String(d.name))
            return d.id;
    return std::nullopt;
}

OptionValues::OptionValues(QDate today) {
    resetToFirstStart(today);
}

void OptionValues::resetToFirstStart(QDate today) {
    for (const auto& d : kCatalogue) {
        auto& v = values_[static_cast<int>(d.id)];
        v.number = d.kind == OptKind::Text ? 0 : d.firstStart;
        v.text.clear();
    }
    values_[static_cast<int>(OptId::Label10)].text = formatFixedDate(today);
}

qint32 OptionValues::number(OptId id) const {
    assert(optionDef(id).kind != OptKind::Text);
    return values_[static_cast<int>(id)].number;
}

void OptionValues::setNumber(OptId id, qint32 value) {
    assert(optionDef(id).kind != OptKind::Text);
    values_[static_cast<int>(id)].number = value;
    emit changed(id);
}

QString OptionValues::text(OptId id) const {
    assert(optionDef(id).kind == OptKind::Text);
    return values_[static_cast<int>(id)].text;
}

void OptionValues::setText(OptId id, const QString& value) {
    assert(optionDef(id).kind == OptKind::Text);
    values_[static_cast<int>(id)].text = value;
    emit changed(id);
}

void OptionValues::select(OptId id) {
    const auto& def = optionDef(id);
    assert(def.kind == OptKind::Choice);
    for (const auto& d : kCatalogue)
        if (d.kind == OptKind::Choice && d.group == def.group)
            values_[static_cast<int>(d.id)].number = d.id == id ? kSelected : 0;
    emit changed(id);
}

QString folderPrefix(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

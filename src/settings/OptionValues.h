#pragma once

#include "companion/ColorRef.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <array>
#include <optional>
#include <span>

// Every user option is one value named after the control of the options
// window that shows it. They are listed here once, in the order in which the
// settings file stores them; the options window, the settings file and every
// reader go through this catalogue.
enum class OptId : int {
    // Data folders
    Text2_0,
    Text2_1,
    // Ticket-number labels and panels
    Check1,
    Command5_0,
    Command5_1,
    Command5_2,
    Combo2,
    Check2,
    Option3_0,
    Option3_1,
    Option3_7,
    Option3_6,
    Option3_3,
    Option3_2,
    Option3_4,
    Option3_5,
    txtSelectPanel_0,
    txtSelectPanel_1,
    txtSelectPanel_2,
    // Digit colours and information digits
    Command8_0,
    Command8_1,
    Command8_2,
    Check3_0,
    Combo4_0,
    Check3_4,
    Check3_1,
    Combo4_1,
    Check3_2,
    Combo4_2,
    Check3_3,
    Combo4_4,
    Combo4_3,
    // Stop name
    Command9_0,
    Command9_1,
    Combo3,
    Check4,
    Combo6,
    Command9_2,
    Combo5,
    Check5,
    // Sounds
    txtSelectSound_0,
    txtSelectSound_1,
    Option2_0,
    Option2_1,
    Option6_0,
    Option6_1,
    txtSelectSound_7,
    Combo1,
    txtSelectSound_8,
    txtSelectSound_9,
    txtSelectSound_10,
    Option2_2,
    Option2_3,
    Option7_0,
    Option7_1,
    txtSelectSound_3,
    txtSelectSound_4,
    txtSelectSound_5,
    txtSelectSound_6,
    // Boarding-ticket preview
    chkUseSeiriPrev,
    txtSeiriPlgDir,
    Option4_0,
    Option4_1,
    Option4_2,
    Label10,
    Count_
};

constexpr int kOptionCount = static_cast<int>(OptId::Count_);

enum class OptKind {
    Text,    // a path or a date text
    Check,   // 16-bit, 0 clear, 1 checked
    Choice,  // member of a radio group: 16-bit, -1 selected, 0 not
    ListPos, // 16-bit, 0-based item index, -1 for none
    Colour,  // 32-bit 0x00BBGGRR
};

struct OptionDef {
    OptId id;
    const char* name; // the control's name, e.g. "Combo4(3)"
    OptKind kind;
    qint32 firstStart; // number kinds; texts start empty (Label10: the day of start-up)
    int group;         // radio group of a Choice member (0 for other kinds)
    int maxIndex;      // highest item of a ListPos (0 for other kinds)
};

// The catalogue, indexed by OptId (entry i has id i).
std::span<const OptionDef> optionCatalogue();
const OptionDef& optionDef(OptId id);
std::optional<OptId> optionByName(const QString& name);

// The live option values of one run.
class OptionValues : public QObject {
    Q_OBJECT
public:
    // First-start values; `today` gives the fixed date of `Label10`.
    explicit OptionValues(QDate today = QDate::currentDate());

    void resetToFirstStart(QDate today);

    qint32 number(OptId id) const;
    void setNumber(OptId id, qint32 value);
    QString text(OptId id) const;
    void setText(OptId id, const QString& value);

    bool isChecked(OptId id) const { return number(id) != 0; }
    bool isSelected(OptId id) const { return number(id) == -1; }
    ColorRef colour(OptId id) const { return static_cast<ColorRef>(number(id)); }

    // Selects one member of a radio group and clears the other members.
    void select(OptId id);

    // The fixed date as the options window shows it, "yyyy/mm/dd".
    static QString formatFixedDate(QDate d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

signals:
    // After every change, with the id that changed.
    void changed(OptId id);

private:
    struct Value {
        qint32 number = 0;
        QString text;
    };
    std::array<Value, kOptionCount> values_;
};

// A folder option as a path prefix: "/" appended unless empty or already there.
QString folderPrefix(const QString& folder);

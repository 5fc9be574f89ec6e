/*
 * Holds the option catalogue and OptionValues to tables written out by hand here. A row's position
 * in kFirstStart doubles as the expected OptId number. The tests turn names into ids with
 * optionByName, read the catalogue through optionDef and read the values back through the getters.
 * Where signals matter, they connect to changed before calling a setter and then compare what it
 * reported with the values stored.
 */
#include "settings/OptionValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// A selected radio button is stored as -1 and an unselected one as 0, so a test for 1 or for a
// positive number would miss it.
constexpr qint32 kSel = -1;

// The first-start value of every option, written out from the option list
// the users see, not from the catalogue.
const struct FirstStart {
    const char* name;
    OptKind kind;
    qint32 value; // texts: ignored
} kFirstStart[] = {
    {"Text2(0)", OptKind::Text, 0},
    {"Text2(1)", OptKind::Text, 0},
    {"Check1", OptKind::Check, 1},
    {"Command5(0)", OptKind::Colour, 0xFFFFFF},
    {"Command5(1)", OptKind::Colour, 0xC0FFC0},
    {"Command5(2)", OptKind::Colour, 0xC0FFC0},
    {"Combo2", OptKind::ListPos, 0},
    {"Check2", OptKind::Check, 0},
    {"Option3(0)", OptKind::Choice, kSel},
    {"Option3(1)", OptKind::Choice, 0},
    {"Option3(7)", OptKind::Choice, kSel},
    {"Option3(6)", OptKind::Choice, 0},
    {"Option3(3)", OptKind::Choice, kSel},
    {"Option3(2)", OptKind::Choice, 0},
    {"Option3(4)", OptKind::Choice, kSel},
    {"Option3(5)", OptKind::Choice, 0},
    {"txtSelectPanel(0)", OptKind::Text, 0},
    {"txtSelectPanel(1)", OptKind::Text, 0},
    {"txtSelectPanel(2)", OptKind::Text, 0},
    {"Command8(0)", OptKind::Colour, 0x808080},
    {"Command8(1)", OptKind::Colour, 0x969696},
    {"Command8(2)", OptKind::Colour, 0x72D2F8}, // RGB(248,210,114), red in the low byte
    {"Check3(0)", OptKind::Check, 0},
    {"Combo4(0)", OptKind::ListPos, 0},
    {"Check3(4)", OptKind::Check, 0},
    {"Check3(1)", OptKind::Check, 0},
    {"Combo4(1)", OptKind::ListPos, 0},
    {"Check3(2)", OptKind::Check, 0},
    {"Combo4(2)", OptKind::ListPos, 0},
    {"Check3(3)", OptKind::Check, 0},
    {"Combo4(4)", OptKind::ListPos, 0},
    {"Combo4(3)", OptKind::ListPos, 0},
    {"Command9(0)", OptKind::Colour, 0x808080},
    {"Command9(1)", OptKind::Colour, 0x00FFFF},
    {"Combo3", OptKind::ListPos, -1},
    {"Check4", OptKind::Check, 0},
    {"Combo6", OptKind::ListPos, -1},
    {"Command9(2)", OptKind::Colour, 0x00FFFF},
    {"Combo5", OptKind::ListPos, -1},
    {"Check5", OptKind::Check, 0},
    {"txtSelectSound(0)", OptKind::Text, 0},
    {"txtSelectSound(1)", OptKind::Text, 0},
    {"Option2(0)", OptKind::Choice, kSel},
    {"Option2(1)", OptKind::Choice, 0},
    {"Option6(0)", OptKind::Choice, 0},
    {"Option6(1)", OptKind::Choice, kSel},
    {"txtSelectSound(7)", OptKind::Text, 0},
    {"Combo1", OptKind::ListPos, 0},
    {"txtSelectSound(8)", OptKind::Text, 0},
    {"txtSelectSound(9)", OptKind::Text, 0},
    {"txtSelectSound(10)", OptKind::Text, 0},
    {"Option2(2)", OptKind::Choice, kSel},
    {"Option2(3)", OptKind::Choice, 0},
    {"Option7(0)", OptKind::Choice, kSel},
    {"Option7(1)", OptKind::Choice, 0},
    {"txtSelectSound(3)", OptKind::Text, 0},
    {"txtSelectSound(4)", OptKind::Text, 0},
    {"txtSelectSound(5)", OptKind::Text, 0},
    {"txtSelectSound(6)", OptKind::Text, 0},
    {"chkUseSeiriPrev", OptKind::Check, 0},
    {"txtSeiriPlgDir", OptKind::Text, 0},
    {"Option4(0)", OptKind::Choice, kSel},
    {"Option4(1)", OptKind::Choice, 0},
    {"Option4(2)", OptKind::Choice, 0},
    {"Label10", OptKind::Text, 0},
};

// Row i must resolve to the option with id i, so a new option needs its row at the same place
// here. Option3 and Combo4 do not run in index order.
TEST(OptionValues, FirstStartValuesInSettingsFileOrder) {
    // The loop below sees only the rows it has, so an option added at the end of the catalogue
    // would go unnoticed without this count.
    ASSERT_EQ(std::size(kFirstStart), size_t(kOptionCount));
    const OptionValues v(QDate(2026, 1, 9));
    for (size_t i = 0; i < std::size(kFirstStart); ++i) {
        const auto& want = kFirstStart[i];
        SCOPED_TRACE(want.name);
        const auto id = optionByName(QString::fromLatin1(want.name));
        ASSERT_TRUE(id);
        EXPECT_EQ(int(*id), int(i)); // the settings file stores them in this order
        EXPECT_EQ(optionDef(*id).kind, want.kind);
        // Text rows skip want.value. Label10 alone starts with a text, the constructor's date with
        // leading zeros: 9 January 2026 gives 2026/01/09.
        if (want.kind == OptKind::Text)
            EXPECT_EQ(v.text(*id), want.name == std::string("Label10") ? "2026/01/09" : "");
        else
            EXPECT_EQ(v.number(*id), want.value);
    }
    // A first start steps with txtSelectSound(7), not waiting, and dates tickets at each drawing.
    EXPECT_TRUE(v.isSelected(OptId::Option2_0));
    EXPECT_FALSE(v.isSelected(OptId::Option6_0));
    EXPECT_TRUE(v.isSelected(OptId::Option4_0));
}

// Takes in every ListPos option of the first-start table. The index is no guide to the limit:
// Combo4_4 runs to 149 while the other four Combo4 lists stop at 39.
TEST(OptionValues, ListRangesOfTheLists) {
    const struct {
        OptId id;
        int maxIndex;
    } lists[] = {{OptId::Combo2, 11},   {OptId::Combo4_0, 39},  {OptId::Combo4_1, 39},
                 {OptId::Combo4_2, 39}, {OptId::Combo4_4, 149}, {OptId::Combo4_3, 39},
                 {OptId::Combo3, 4},    {OptId::Combo6, 2},     {OptId::Combo5, 3},
                 {OptId::Combo1, 149}};
    for (const auto& l : lists)
        EXPECT_EQ(optionDef(l.id).maxIndex, l.maxIndex) << optionDef(l.id).name;
}

// The nine groups hold all nineteen Choice options. A shared name does not make a group: Option3
// splits into four pairs and Option2 into two.
TEST(OptionValues, SelectClearsOnlyItsOwnGroup) {
    // The radio groups as the options window shows them.
    const std::vector<std::vector<OptId>> groups = {
        {OptId::Option3_0, OptId::Option3_1},
        {OptId::Option3_7, OptId::Option3_6},
        {OptId::Option3_3, OptId::Option3_2},
        {OptId::Option3_4, OptId::Option3_5},
        {OptId::Option2_0, OptId::Option2_1},
        {OptId::Option6_0, OptId::Option6_1},
        {OptId::Option2_2, OptId::Option2_3},
        {OptId::Option7_0, OptId::Option7_1},
        {OptId::Option4_0, OptId::Option4_1, OptId::Option4_2},
    };
    for (const auto& group : groups) {
        for (OptId chosen : group) {
            // A new object for each choice, so no earlier selection carries over; the second one
            // is never changed and supplies the values expected outside the group.
            OptionValues v;
            const OptionValues untouched;
            std::vector<OptId> changed;
            QObject::connect(&v, &OptionValues::changed, [&](OptId id) { changed.push_back(id); });
            v.select(chosen);
            SCOPED_TRACE(optionDef(chosen).name);
            // One signal for the chosen id and none for the buttons it clears. It comes even when
            // the button was already selected, as Option3_0 is at first start.
            EXPECT_EQ(changed, std::vector<OptId>{chosen});
            for (const auto& d : optionCatalogue()) {
                if (d.kind == OptKind::Text)
                    continue;
                const bool inGroup = std::find(group.begin(), group.end(), d.id) != group.end();
                // Choosing Option4_2, for example, must leave Option4_0 and Option4_1 at 0 and
                // Option4_2 at -1, while Option3_0 in another group keeps its -1.
                const qint32 want = !inGroup ? untouched.number(d.id) : d.id == chosen ? kSel : 0;
                EXPECT_EQ(v.number(d.id), want) << d.name;
            }
        }
    }
}

TEST(OptionValues, NamesAndChanges) {
    EXPECT_EQ(optionByName("Combo4(3)"), OptId::Combo4_3);
    EXPECT_EQ(optionByName("txtSelectSound(10)"), OptId::txtSelectSound_10);
    EXPECT_FALSE(optionByName("txtSelectSound(2)")); // there is none
    EXPECT_FALSE(optionByName("combo1"));
    EXPECT_FALSE(optionByName(""));
    std::set<std::string> names;
    for (const auto& d : optionCatalogue())
        EXPECT_TRUE(names.insert(d.name).second) << d.name;

    OptionValues v(QDate(2026, 1, 9));
    int calls = 0;
    QObject::connect(&v, &OptionValues::changed, [&](OptId) { ++calls; });
    v.setText(OptId::Text2_0, "/data");
    v.setNumber(OptId::Combo3, 4);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(v.text(OptId::Text2_0), "/data");
    // The reset takes its own date: Label10 must move from 2026/01/09 to 2027/12/31, and Combo3
    // goes back to -1, not 0.
    v.resetToFirstStart(QDate(2027, 12, 31));
    EXPECT_EQ(v.text(OptId::Text2_0), "");
    EXPECT_EQ(v.number(OptId::Combo3), -1);
    EXPECT_EQ(v.text(OptId::Label10), "2027/12/31");
}

// A slash is added only where the text does not end in one. An empty text stays empty, since a
// lone slash would point at the root folder.
TEST(OptionValues, FolderPrefix) {
    const struct {
        const char *in, *out;
    } cases[] = {{"", ""}, {"a", "a/"}, {"a/", "a/"}, {"/", "/"}, {"/x/y", "/x/y/"}};
    for (const auto& c : cases)
        EXPECT_EQ(folderPrefix(c.in), c.out) << c.in;
}

} // namespace

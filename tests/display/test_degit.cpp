/*
 * Tests a multi-digit display element from its model up to its settings dialog. The model tests
 * check how writes are limited, how a value is zero-substituted, filled and shifted into a text,
 * and how that text is placed on the digits. The widget tests grab the painted image and read the
 * digits back, so formatting and painting are tested together. The dialog tests queue an answer
 * first and then make the blocking modal call. Format properties are generally set before the
 * value, because the value write is what redraws.
 */
#include "DegitReader.h"
#include "dialogs/Dlg100.h"
#include "display/K_Degit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Prop = K_DegitModel::Prop;

TEST(K_DegitModel, PropertyWritesCheckAndRedrawAsListed) {
    struct Case {
        const char* what;
        std::function<bool(K_DegitModel&)> write;
        std::function<int(const K_DegitModel&)> read;
        int stored;
        bool redraws;
        Prop prop;
    };
    // On the starting 4 digits FillZero is capped at 4 and Shift at 3, one less than the digit
    // count. A negative FillZero is kept, a negative Shift becomes 0. ZeroMode 7 and DegitSize 9
    // fall back to 0, Keta 0, 16 and -5 leave the old count, and DegitStyle 7 is taken as it is.
    const Case cases[] = {
        {"FillZero 9", [](auto& m) { return m.setFillZero(9); },
         [](auto& m) { return m.FillZero(); }, 4, false, Prop::FillZero},
        {"FillZero -2", [](auto& m) { return m.setFillZero(-2); },
         [](auto& m) { return m.FillZero(); }, -2, false, Prop::FillZero},
        {"ZeroMode 7", [](auto& m) { return m.setZeroMode(7); },
         [](auto& m) { return m.ZeroMode(); }, 0, false, Prop::ZeroMode},
        {"ZeroMode 3", [](auto& m) { return m.setZeroMode(3); },
         [](auto& m) { return m.ZeroMode(); }, 3, false, Prop::ZeroMode},
        {"ZeroMode -3", [](auto& m) { return m.setZeroMode(-3); },
         [](auto& m) { return m.ZeroMode(); }, -3, false, Prop::ZeroMode},
        {"Shift 9", [](auto& m) { return m.setShift(9); }, [](auto& m) { return m.Shift(); }, 3,
         false, Prop::Shift},
        {"Shift -1", [](auto& m) { return m.setShift(-1); }, [](auto& m) { return m.Shift(); }, 0,
         false, Prop::Shift},
        {"Keta 0", [](auto& m) { return m.setKeta(0); }, [](auto& m) { return m.Keta(); }, 4, true,
         Prop::Keta},
        {"Keta 16", [](auto& m) { return m.setKeta(16); }, [](auto& m) { return m.Keta(); }, 4,
         true, Prop::Keta},
        {"Keta -5", [](auto& m) { return m.setKeta(-5); }, [](auto& m) { return m.Keta(); }, 4,
         true, Prop::Keta},
        {"Keta 15", [](auto& m) { return m.setKeta(15); }, [](auto& m) { return m.Keta(); }, 15,
         true, Prop::Keta},
        {"DegitSize 3", [](auto& m) { return m.setDegitSize(3); },
         [](auto& m) { return m.DegitSize(); }, 3, true, Prop::DegitSize},
        {"DegitSize 9", [](auto& m) { return m.setDegitSize(9); },
         [](auto& m) { return m.DegitSize(); }, 0, true, Prop::DegitSize},
        {"DegitSize -1", [](auto& m) { return m.setDegitSize(-1); },
         [](auto& m) { return m.DegitSize(); }, 0, true, Prop::DegitSize},
        {"DegitStyle 7", [](auto& m) { return m.setDegitStyle(7); },
         [](auto& m) { return m.DegitStyle(); }, 7, true, Prop::DegitStyle},
        {"UserSet false", [](auto& m) { return m.setUserSet(false); },
         [](auto& m) { return int(m.UserSet()); }, 0, false, Prop::UserSet},
        {"BackColor", [](auto& m) { return m.setBackColor(RGB(1, 2, 3)); },
         [](auto& m) { return int(m.BackColor()); }, int(RGB(1, 2, 3)), true, Prop::BackColor},
        {"BaseForeColor", [](auto& m) { return m.setBaseForeColor(RGB(4, 5, 6)); },
         [](auto& m) { return int(m.BaseForeColor()); }, int(RGB(4, 5, 6)), true,
         Prop::BaseForeColor},
        {"DegitForeColor", [](auto& m) { return m.setDegitForeColor(RGB(7, 8, 9)); },
         [](auto& m) { return int(m.DegitForeColor()); }, int(RGB(7, 8, 9)), true,
         Prop::DegitForeColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        K_DegitModel m; // Keta 4
        EXPECT_FALSE(m.changed(c.prop));
        EXPECT_EQ(c.write(m), c.redraws);
        EXPECT_EQ(c.read(m), c.stored);
        // The flag records that a write took place, not that the value differs: ZeroMode 7 ends as
        // 0, the value it had before, and still counts as changed.
        EXPECT_TRUE(m.changed(c.prop));
    }
}

// The limits use Keta at the time of the write, so it has to be set first. With 2 digits a Shift
// of 5 becomes 1; with 1 digit there is no room to shift, and 3 becomes 0.
TEST(K_DegitModel, ChecksUseTheCurrentDigitCount) {
    K_DegitModel m;
    m.setKeta(2);
    m.setFillZero(5);
    m.setShift(5);
    EXPECT_EQ(m.FillZero(), 2);
    EXPECT_EQ(m.Shift(), 1);
    m.setKeta(1);
    m.setShift(3);
    EXPECT_EQ(m.Shift(), 0);
}

// Mode 0 blanks a zero, mode 1 turns an empty value into 0, mode 2 blanks zero but turns -1 into
// 0, and mode 3 gives 0 for all three. The number 5 passes through, and mode -1 changes nothing.
TEST(K_DegitModel, ZeroSubstitutionTable) {
    struct Case {
        DegitValue value;
        int mode;
        DegitValue expected;
    };
    const QString empty;
    const Case cases[] = {
        {empty, 0, empty},
        {0, 0, empty},
        {-1, 0, -1},
        {5, 0, 5},
        {empty, 1, 0},
        {0, 1, 0},
        {-1, 1, -1},
        {5, 1, 5},
        {empty, 2, empty},
        {0, 2, empty},
        {-1, 2, 0},
        {5, 2, 5},
        {empty, 3, 0},
        {0, 3, 0},
        {-1, 3, 0},
        {5, 3, 5},
        {empty, -1, empty},
        {0, -1, 0},
        {-1, -1, -1},
        // A text never counts as 0 or -1.
        {"0", 0, "0"},
        {"-1", 2, "-1"},
        {" ", 3, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value.text().toStdString() << " mode " << c.mode
                                        << (c.value.isNumber() ? " number" : " text"));
        EXPECT_EQ(K_DegitModel::substituteZero(c.value, c.mode), c.expected);
    }
}

TEST(K_DegitModel, DisplayTextAppliesZeroModeFillAndShift) {
    struct Case {
        DegitValue value;
        int zeroMode, fillZero, shift;
        const char* expected;
    };
    // Zero substitution comes before the fill: 0 in mode 0 with FillZero 3 stays blank, in mode 1
    // it becomes 000. The fill does not count the sign, so -5 gives -005, and it cuts no longer
    // number. Filling rounds a numeric text, 4.6 to 05, and leaves ab alone. Shift appends spaces.
    const Case cases[] = {
        {0, 0, 0, 0, ""},          {0, 1, 0, 0, "0"},       {0, 1, 3, 0, "000"},
        {-1, 2, 0, 0, "0"},        {-1, 0, 0, 0, "-1"},     {-5, 0, 3, 0, "-005"},
        {7, 0, 3, 0, "007"},       {"12", 0, 4, 0, "0012"}, {" 4.6 ", 0, 2, 0, "05"},
        {"ab", 0, 3, 0, "ab"},     {120, 0, 0, 1, "120 "},  {0, 0, 3, 0, ""},
        {12345, 0, 3, 0, "12345"}, {3, 0, -2, 0, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        K_DegitModel m;
        m.setKeta(15);
        m.setZeroMode(static_cast<qint16>(c.zeroMode));
        // The order is zero mode, shift, fill. The zero mode is passed back as read, so only the
        // other two change, without the limits of their setters.
        m.assignUnchecked(m.ZeroMode(), static_cast<qint16>(c.shift),
                          static_cast<qint16>(c.fillZero));
        m.setValue(c.value);
        EXPECT_EQ(m.displayText(), QString::fromUtf8(c.expected));
    }
}

TEST(K_DegitModel, DrawingRightAlignsTheLastKetaCharacters) {
    K_DegitModel m;
    m.setKeta(2);
    m.setValue(345);
    // An 8 stands for each position in the unlit text. Of 345 only the last two characters fit on
    // two digits.
    auto d = m.drawing(m.width(), 0);
    EXPECT_EQ(d.unlit, QStringLiteral("88"));
    EXPECT_EQ(d.lit, QStringLiteral("45"));
    EXPECT_EQ(d.litX, 0);
    EXPECT_EQ(d.y, -1);

    m.setKeta(4);
    m.setShift(1);
    m.setValue(120);
    d = m.drawing(m.width(), 0);
    EXPECT_EQ(d.lit, QStringLiteral("120 "));
    m.setShift(0);
    m.setValue(7);
    d = m.drawing(m.width(), 0);
    EXPECT_EQ(d.lit, QStringLiteral("7"));
    // One character on four digits leaves three free positions of 13 pixels to its left: 3 * 13 =
    // 39.
    EXPECT_EQ(d.litX, 39);
}

TEST(K_DegitModel, PersistedSetHasItsKeysInOrderAndLeavesDefaultsOut) {
    EXPECT_EQ(
        K_DegitModel::propertyKeys(),
        (std::vector<QString>{"BaseForeColor", "DegitForeColor", "FillZero", "ZeroMode", "Shift",
                              "Keta", "DegitSize", "DegitStyle", "Value", "UserSet", "BackColor"}));
    K_DegitModel m;
    EXPECT_TRUE(m.writeProperties().empty());
    m.setBackColor(RGB(1, 2, 3));
    m.setDegitStyle(1);
    m.setValue(QStringLiteral("12"));
    m.setKeta(4); // written, but equal to the default
    const auto bag = m.writeProperties();
    ASSERT_EQ(bag.size(), 3u);
    // The bag follows the order of propertyKeys, not of the writes: BackColor was written first
    // and comes last.
    EXPECT_EQ(bag[0].first, QStringLiteral("DegitStyle"));
    EXPECT_EQ(bag[1].first, QStringLiteral("Value"));
    EXPECT_EQ(bag[2].first, QStringLiteral("BackColor"));

    K_DegitModel back;
    back.readProperties(bag);
    EXPECT_EQ(back.DegitStyle(), 1);
    EXPECT_EQ(back.Value(), DegitValue(QStringLiteral("12")));
    EXPECT_EQ(back.BackColor(), RGB(1, 2, 3));
    EXPECT_EQ(back.Keta(), 4);
    EXPECT_TRUE(back.UserSet());
    EXPECT_EQ(back.writeProperties(), bag);
}

// Loading skips the limits of the setters, so code that uses these fields must cope with a Shift
// of 40 or a ZeroMode of 9.
TEST(K_DegitModel, StoredValuesAreTakenUnchecked) {
    K_DegitModel m;
    m.readProperties({{"Keta", 32767},
                      {"FillZero", -7},
                      {"Shift", 40},
                      {"ZeroMode", 9},
                      {"DegitSize", 12},
                      {"Value", 5}});
    EXPECT_EQ(m.Keta(), 32767);
    EXPECT_EQ(m.FillZero(), -7);
    EXPECT_EQ(m.Shift(), 40);
    EXPECT_EQ(m.ZeroMode(), 9);
    EXPECT_EQ(m.DegitSize(), 12);
    EXPECT_EQ(m.Value(), DegitValue(5));
    EXPECT_EQ(m.width(), 13 * 32767); // class 0 for an unknown size
}

// --- the widget, checked by its pixels ---

QImage grabbed(K_Degit& d) {
    return d.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Stops at the first pixel that differs; an image without pixels counts as uniform.
bool onlyColour(const QImage& img, QColor c) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != c)
                return false;
    return true;
}

TEST(K_Degit, ShowsOnlyItsBackgroundUntilTheFirstRedrawingWrite) {
    K_Degit d;
    EXPECT_EQ(d.size(), QSize(52, 20));
    EXPECT_TRUE(onlyColour(grabbed(d), QColor(128, 128, 128)));
    d.readProperties({{"BackColor", quint32(RGB(10, 20, 30))}, {"Value", 88}});
    EXPECT_TRUE(onlyColour(grabbed(d), QColor(10, 20, 30)));
    d.setFillZero(2); // does not redraw
    EXPECT_TRUE(onlyColour(grabbed(d), QColor(10, 20, 30)));
    // ZeroMode 0 blanks the zero, so the reader finds no lit digit, yet the unlit segments are now
    // painted and the image is no longer one colour.
    d.setValue(0);
    EXPECT_EQ(readDigits(d), QStringLiteral("    "));
    EXPECT_FALSE(onlyColour(grabbed(d), QColor(10, 20, 30)));
}

TEST(K_Degit, SizeFollowsKetaAndDegitSize) {
    struct Case {
        int size, keta;
        QSize expected;
    };
    // The width is Keta times the pitch of the size class, for example 3 * 17 = 51 or 2 * 19 = 38.
    // Size 9 falls back to class 0, which is 13 pixels wide for one digit.
    for (const Case& c : {Case{0, 4, {52, 20}}, Case{1, 3, {51, 26}}, Case{2, 2, {38, 29}},
                          Case{3, 5, {55, 15}}, Case{9, 1, {13, 20}}}) {
        K_Degit d;
        d.setDegitSize(static_cast<qint16>(c.size));
        d.setKeta(static_cast<qint16>(c.keta));
        EXPECT_EQ(d.size(), c.expected) << c.size;
    }
    K_Degit d;
    d.setKeta(16);
    EXPECT_EQ(d.size(), QSize(52, 20));
}

TEST(K_Degit, ShowsTheValueRightAlignedByPixels) {
    struct Case {
        DegitValue value;
        int keta, zeroMode, fillZero, shift;
        const char* shown;
    };
    // A text of one space is not zero-substituted, so it stays dark in each of the four modes.
    // 00012 loses its first character, since only the last four fit.
    const Case cases[] = {
        {345, 2, 0, 0, 0, "45"},       {120, 4, 0, 0, 1, "120 "},   {0, 4, 0, 0, 0, "    "},
        {0, 4, 1, 0, 0, "   0"},       {0, 4, 1, 3, 0, " 000"},     {-1, 4, 2, 0, 0, "   0"},
        {-1, 4, 0, 0, 0, "  -1"},      {" ", 4, 3, 0, 0, "    "},   {" ", 4, 1, 0, 0, "    "},
        {" ", 4, 0, 0, 0, "    "},     {" ", 4, 2, 0, 0, "    "},   {240, 4, 0, 0, 0, " 240"},
        {"00012", 4, 0, 0, 0, "0012"}, {"ABC", 4, 0, 0, 0, "    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        K_Degit d;
        d.setDegitStyle(1);
        // Keta goes first because it limits FillZero and Shift, and the value goes last so that
        // its redraw uses the finished format.
        d.setKeta(static_cast<qint16>(c.keta));
        d.setZeroMode(static_cast<qint16>(c.zeroMode));
        d.setFillZero(static_cast<qint16>(c.fillZero));
        d.setShift(static_cast<qint16>(c.shift));
        d.setValue(c.value);
        EXPECT_EQ(readDigits(d), QString::fromUtf8(c.shown));
    }
}

TEST(K_Degit, LampTestLightsAllAndTheNextWriteRestoresTheFormat) {
    K_Degit d;
    d.setShift(1);
    d.setZeroMode(1);
    d.setFillZero(2);
    // The lamp test replaces the value with eights and ignores the shift of 1, but leaves the
    // format properties in place.
    d.ResetDegit(true);
    EXPECT_EQ(readDigits(d), QStringLiteral("8888"));
    EXPECT_EQ(d.Value(), DegitValue(QStringLiteral("8888")));
    EXPECT_EQ(d.Shift(), 1);
    EXPECT_EQ(d.ZeroMode(), 1);
    EXPECT_EQ(d.FillZero(), 2);
    // An ordinary write formats again: 0 is filled to 00 and shifted by one space, which leaves
    // one dark digit on the left.
    d.setValue(0);
    EXPECT_EQ(readDigits(d), QStringLiteral(" 00 "));

    // The digits go dark although ZeroMode 1 shows an empty value as 0 on an ordinary write.
    d.ResetDegit(false);
    EXPECT_EQ(readDigits(d), QStringLiteral("    "));
    EXPECT_EQ(d.Value(), DegitValue(QString()));
}

TEST(K_Degit, AnyValueAndStoredPropertyIsDrawnWithoutFault) {
    K_Degit d;
    d.setValue(QString(10000, QLatin1Char('x')) + QStringLiteral("7890"));
    EXPECT_EQ(readDigits(d), QStringLiteral("7890"));
    d.setValue(QStringLiteral("運賃表示器〜①"));
    EXPECT_EQ(readDigits(d), QStringLiteral("    "));
    // The character after 12 takes two QChars in UTF-16, so it occupies two dark positions and
    // pushes 12 to the left half.
    d.setValue(QString::fromUtf8("12\xF0\x9F\x98\x80"));
    EXPECT_EQ(readDigits(d), QStringLiteral("12  "));
    d.setValue(qint64(-9223372036854775807LL));
    EXPECT_EQ(readDigits(d), QStringLiteral("5807"));

    for (auto bag : {K_DegitModel::PropertyBag{{"Keta", 32767}, {"Shift", 32767}},
                     K_DegitModel::PropertyBag{{"Keta", -5}, {"FillZero", 32767}},
                     K_DegitModel::PropertyBag{{"DegitSize", 9}, {"ZeroMode", -9}},
                     K_DegitModel::PropertyBag{{"Value", QString(20000, QLatin1Char('9'))},
                                               {"FillZero", 30000}}}) {
        K_Degit e;
        e.readProperties(bag);
        // Loading alone does not paint the digits; writing the value back to itself forces a
        // redraw with the loaded properties.
        e.setValue(e.Value());
        e.ResetDegit(true);
        e.setValue(QStringLiteral("1"));
        EXPECT_EQ(e.size(), QSize(52, 20));
    }
}

TEST(K_Degit, SettingsDialogValuesComeBackUncheckedEitherWay) {
    // The element takes over the three values for result 1 and for 0 alike, so it is the dialog
    // that must leave them untouched on cancel.
    for (int result : {1, 0}) {
        K_Degit d;
        d.setValue(5);
        int calls = 0;
        d.setSetDialog([&](QWidget* owner, int keta, qint16& zm, qint16& sh, qint16& fz) {
            ++calls;
            EXPECT_EQ(owner, &d);
            EXPECT_EQ(keta, 4);
            EXPECT_EQ(zm, 0);
            zm = 6; // beyond what the ZeroMode write allows
            sh = 1;
            fz = 9;
            return result;
        });
        EXPECT_EQ(d.ShowSetDlg(), result);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(d.ZeroMode(), 6);
        EXPECT_EQ(d.Shift(), 1);
        EXPECT_EQ(d.FillZero(), 9);
        // The values bypass the setters, so the changed flag that setZeroMode raises stays down.
        EXPECT_FALSE(d.model().changed(Prop::ZeroMode));
        // Redrawn with the new format: 5 filled to 9 digits, shifted by one.
        EXPECT_EQ(readDigits(d), QStringLiteral("005 "));
    }
}

TEST(K_Degit, DoubleClickRaisesDblClick) {
    K_Degit d;
    d.show();
    QSignalSpy spy(&d, &K_Degit::DblClick);
    QTest::mouseDClick(&d, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 1);
}

TEST(K_Degit, HandlesAreStableAndDistinct) {
    K_Degit a, b;
    EXPECT_NE(a.hwnd(), b.hwnd());
    const quint32 h = a.hwnd();
    a.setKeta(6);
    EXPECT_EQ(a.hwnd(), h);
}

// --- the settings dialog ---

// Answers the next modal dialog: sets its values and presses OK or cancel.
void answerDialog(std::function<void(Dlg100&)> edit, bool ok) {
    // The dialog call blocks in its own event loop, so the answer is queued beforehand and runs
    // inside that loop. The function is captured by copy because answerDialog has returned by
    // then.
    QTimer::singleShot(0, [edit, ok] {
        auto* dlg = qobject_cast<Dlg100*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->isModal());
        edit(*dlg);
        auto* box = dlg->findChild<QDialogButtonBox*>();
        box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
}

TEST(Dlg100, OkReturnsTheEditedValues) {
    QWidget owner;
    qint16 zm = 0, sh = 0, fz = 0;
    answerDialog(
        [](Dlg100& d) {
            // The ranges follow the digit count given to Call_dlg100: 4 digits allow a shift of 3
            // and a fill of 4.
            EXPECT_EQ(d.shiftBox()->maximum(), 3);
            EXPECT_EQ(d.fillZeroBox()->maximum(), 4);
            d.setZeroMode(2);
            d.shiftBox()->setValue(9); // held at its maximum
            d.fillZeroBox()->setValue(4);
        },
        true);
    EXPECT_EQ(Call_dlg100(&owner, 4, zm, sh, fz), 1);
    EXPECT_EQ(zm, 2);
    EXPECT_EQ(sh, 3);
    EXPECT_EQ(fz, 4);
}

TEST(Dlg100, CancelKeepsTheValuesItWasGiven) {
    QWidget owner;
    qint16 zm = 3, sh = 7, fz = -2; // as a stored cell may hold them
    answerDialog(
        [](Dlg100& d) {
            EXPECT_EQ(d.zeroMode(), 3);
            EXPECT_EQ(d.shift(), 1); // shown within the range of 2 digits
            d.setZeroMode(0);
        },
        false);
    // The box shows the shift as 1, but a cancel must not write that back: the caller still has 7.
    EXPECT_EQ(Call_dlg100(&owner, 2, zm, sh, fz), 0);
    EXPECT_EQ(zm, 3);
    EXPECT_EQ(sh, 7);
    EXPECT_EQ(fz, -2);
}

TEST(Dlg100, NamesEachZeroModeInWords) {
    QStringList texts;
    for (int m = 0; m < 4; ++m) {
        EXPECT_FALSE(Dlg100::zeroModeText(m).isEmpty());
        texts << Dlg100::zeroModeText(m);
    }
    // With duplicates removed, a count of 4 proves that each mode has its own text.
    texts.removeDuplicates();
    EXPECT_EQ(texts.size(), 4);
}

} // namespace

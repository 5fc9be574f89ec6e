// The options window as a view over its logic, offscreen.
#include "SettingsDoubles.h"

#include "options/Captions.h"
#include "options/frmOption.h"
#include "support/RecordingPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using O = OptId;

// The logic is declared last because it is built from the members above it; they exist before it
// and are destroyed after it.
struct LogicRig {
    // The date is handed in, so the result does not hang on the day the tests run.
    OptionValues values{QDate(2026, 12, 20)};
    FakeDialogs dialogs;
    FakePlugins plugins;
    FakeTicketPanel panel;
    RecordingPrompter prompter;
    OptionsLogic logic{values, {dialogs, plugins, panel, prompter}};
};

// The logic sits in the base class, so it is complete before the window is built over it and is
// still there while the window is destroyed.
struct WindowRig : LogicRig {
    frmOption window{logic};
    template <class W> W* get(const char* name) {
        // An unknown name and a control of another class both end as a null pointer here, and the
        // failure prints the name asked for.
        auto* w = qobject_cast<W*>(window.control(QString::fromUtf8(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST(frmOption, EveryOptionHasItsControlAndPagesSwitch) {
    WindowRig rig;
    // Goes by the catalogue and not by a list kept here, so an option added there without a
    // control fails under its own name.
    for (const OptionDef& d : optionCatalogue())
        EXPECT_NE(rig.window.control(QString::fromUtf8(d.name)), nullptr) << d.name;
    rig.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
    // The state before any click: the first page is open and its button is down.
    EXPECT_TRUE(rig.get<QPushButton>("Option1(0)")->isChecked());
    EXPECT_TRUE(rig.get<QGroupBox>("Frame1(0)")->isVisible());
    // Each of the six buttons is checked against all six frames, so a frame left open from the
    // page before is found as well as one that does not open.
    for (int i = 0; i < 6; ++i) {
        // The byte array is kept in a variable because constData() points into it and is used
        // several times below.
        const QByteArray b = QStringLiteral("Option1(%1)").arg(i).toUtf8();
        QTest::mouseClick(rig.get<QPushButton>(b.constData()), Qt::LeftButton);
        for (int j = 0; j < 6; ++j) {
            const QByteArray f = QStringLiteral("Frame1(%1)").arg(j).toUtf8();
            EXPECT_EQ(rig.get<QGroupBox>(f.constData())->isVisible(), i == j) << i << j;
        }
        EXPECT_TRUE(rig.get<QPushButton>(b.constData())->isChecked());
        // The two-line captions break between words, never inside one.
        const QString text = rig.get<QPushButton>(b.constData())->text();
        for (const char* word : {"運賃", "データ", "放送用", "パネル", "整理券", "番号", "表示",
                                 "デジタル", "部品", "情報用", "数字", "プレビュー"}) {
            const QString w = QString::fromUtf8(word);
            // The word is looked for first with the line breaks taken out, then in the caption as
            // it stands. "運賃\nデータ" passes for both its words; "デー\nタ" would hold データ only without
            // the break and fail.
            if (QString(text).remove(QLatin1Char('\n')).contains(w)) {
                EXPECT_TRUE(text.contains(w)) << text.toStdString() << " splits " << word;
            }
        }
    }
}

// Every caption on every page shows whole in this program's faces; with
// RID_SHOTS set, each page is saved there as a picture to look at.
TEST(frmOption, EveryCaptionIsFullyVisible) {
    WindowRig rig;
    rig.logic.set(O::Option3_1, -1);      // the panel frames shown
    rig.logic.set(O::chkUseSeiriPrev, 1); // the plugin and date frames shown
    rig.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
    const QString shots = qEnvironmentVariable("RID_SHOTS");
    int page = 0;
    // Seven passes over six frames: passes 0 to 3 show frames 0 to 3, passes 4 and 5 both show
    // frame 4 with its sub-page 1 and then 0, and pass 6 shows frame 5. A -1 means no sub-page is
    // chosen.
    for (int sub : {-1, -1, -1, -1, 1, 0, -1}) {
        const int i = page < 5 ? page : (page == 5 ? 4 : 5);
        rig.logic.Option1_Click(i);
        if (sub >= 0)
            rig.logic.Option5_Click(sub);
        rig.window.refreshAll();
        // Lets pending layout and paint events run before sizes are measured.
        QApplication::processEvents();
        for (QWidget* w : rig.window.findChildren<QWidget*>()) {
            // Widgets without a name are passed over, as are those hidden on this page, which need
            // not fit until they are shown.
            if (!w->isVisibleTo(&rig.window) || w->objectName().isEmpty())
                continue;
            EXPECT_TRUE(captionFits(w))
                << w->objectName().toStdString() << " on page " << i << " " << w->width() << "x"
                << w->height() << " needs "
                << QFontMetrics(w->font()).horizontalAdvance(w->property("text").toString());
            // A widget's geometry is in its parent's coordinates, so it can be compared with the
            // parent's own rectangle directly.
            EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
                << w->objectName().toStdString() << " stands out of its frame";
            // A caption must not run under a neighbour either.
            if (auto* c = dynamic_cast<CaptionCheck*>(w)) {
                // Written as k + 1 < size because size is unsigned: size - 1 would wrap round for
                // an empty list.
                for (size_t k = 0; k + 1 < c->overlays.size(); ++k) {
                    // right() is the last column inside the rectangle: an overlay at x 10 and 20
                    // wide gives 29, and its neighbour may begin at 30. The overlays must be
                    // listed from left to right.
                    EXPECT_LT(c->overlays[k]->geometry().right(), c->overlays[k + 1]->x());
                }
            }
        }
        // The pass number names the picture, not the frame number, so the two sub-pages of frame 4
        // get a file each.
        if (!shots.isEmpty())
            rig.window.grab().save(QStringLiteral("%1/options-page%2.png").arg(shots).arg(page));
        ++page;
    }
}

TEST(frmOption, EnterEscapeAndCloseDoNotLeaveOnlyOkDoes) {
    WindowRig rig;
    int oks = 0;
    // Counts the signal, so a second emission for one press of OK would show as well as a missing
    // one.
    QObject::connect(&rig.window, &frmOption::okPressed, [&] { ++oks; });
    rig.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
    // Escape, Return and close() would each dismiss an ordinary dialog; here the window must stay
    // and okPressed must not fire.
    QTest::keyClick(&rig.window, Qt::Key_Escape);
    QTest::keyClick(&rig.window, Qt::Key_Return);
    rig.window.close();
    EXPECT_TRUE(rig.window.isVisible());
    EXPECT_EQ(oks, 0);
    QTest::mouseClick(rig.get<QPushButton>("Command4"), Qt::LeftButton);
    EXPECT_FALSE(rig.window.isVisible());
    EXPECT_EQ(oks, 1);
}

TEST(frmOption, WidgetsAndLogicShowTheSameValues) {
    WindowRig rig;
    rig.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.window));
    // The user's side: each kind of control changes its option.
    rig.get<QCheckBox>("Check1")->click();
    // The box starts ticked, so one click clears it, and clearing it disables Frame3 too.
    EXPECT_EQ(rig.values.number(O::Check1), 0);
    EXPECT_FALSE(rig.get<QGroupBox>("Frame3")->isEnabled());
    rig.get<QComboBox>("Combo2")->setCurrentIndex(4);
    EXPECT_EQ(rig.values.number(O::Combo2), 4);
    rig.get<QRadioButton>("Option2(1)")->click();
    EXPECT_TRUE(rig.values.isSelected(O::Option2_1));
    EXPECT_FALSE(rig.get<QRadioButton>("Option2(0)")->isChecked());
    // The option is read straight after the keys with no change of focus, so it has to follow the
    // text as it is typed.
    QTest::keyClicks(rig.get<QLineEdit>("Text2(1)"), QStringLiteral("/tp"));
    EXPECT_EQ(rig.values.text(O::Text2_1), QStringLiteral("/tp"));
    // This one box goes with two lists, 3 and 4; list 0 stays disabled.
    rig.get<QCheckBox>("Check3(3)")->click();
    EXPECT_TRUE(rig.get<QComboBox>("Combo4(4)")->isEnabled());
    EXPECT_TRUE(rig.get<QComboBox>("Combo4(3)")->isEnabled());
    EXPECT_FALSE(rig.get<QComboBox>("Combo4(0)")->isEnabled());

    // The load's side: values set on the logic reach the widgets.
    rig.logic.set(O::Combo6, -1);
    rig.logic.set(O::Combo3, 2);
    // A radio option is selected with -1, while the check boxes here take 1 and 0. Selecting one
    // must also release the others of its group in the window.
    rig.logic.set(O::Option4_2, -1);
    rig.logic.setText(O::Label10, QStringLiteral("2008/03/02"));
    // Three different parts, so red and blue taken in the wrong order would show in the pixel
    // below.
    rig.logic.set(O::Command9_0, static_cast<qint32>(RGB(10, 20, 30)));
    // An index of -1 is Qt's empty choice, and it must reach the list as such and not as the first
    // entry.
    EXPECT_EQ(rig.get<QComboBox>("Combo6")->currentIndex(), -1);
    EXPECT_EQ(rig.get<QComboBox>("Combo3")->currentIndex(), 2);
    EXPECT_TRUE(rig.get<QRadioButton>("Option4(2)")->isChecked());
    EXPECT_FALSE(rig.get<QRadioButton>("Option4(0)")->isChecked());
    EXPECT_EQ(rig.get<QLabel>("Label10")->text(), QStringLiteral("2008/03/02"));
    // Reads the colour from the button as painted, at its middle, clear of the border.
    const QImage face = rig.get<QPushButton>("Command9(0)")->grab().toImage();
    EXPECT_EQ(face.pixelColor(face.width() / 2, face.height() / 2), QColor(10, 20, 30));

    auto* combo2 = rig.get<QComboBox>("Combo2");
    ASSERT_EQ(combo2->count(), 12);
    EXPECT_EQ(combo2->itemText(0), QStringLiteral("1,2,3... 40 （既定の表示）"));
    EXPECT_EQ(combo2->itemText(11), QStringLiteral("(無地)、2,3... 40"));
    // The Combo4 lists are not all of one length: 150 entries in this one, 40 in the next.
    EXPECT_EQ(rig.get<QComboBox>("Combo4(4)")->count(), 150);
    EXPECT_EQ(rig.get<QComboBox>("Combo4(2)")->count(), 40);
    // The entries count from 1 and the index from 0, so index 149 shows 150.
    EXPECT_EQ(rig.get<QComboBox>("Combo1")->itemText(149), QStringLiteral("150"));
}

// Building a window changes no option (filling its lists is no choice), and
// the logic goes on safely after the window has gone.
TEST(frmOption, TheWindowComesAndGoesOverTheLogic) {
    // The rig without a window, as this test builds and destroys its own.
    LogicRig rig;
    OptionsLogic& logic = rig.logic;
    logic.set(O::Combo4_4, 7);
    // A QComboBox moves to its first entry when filled from empty. With -1 stored, a window that
    // let this through to the logic would turn the option into 0.
    logic.set(O::Combo2, -1);
    const OptionRecord before = logic.GetOptionInfo();
    int changes = 0;
    // Connected after the values above are set, so only changes made by building or destroying the
    // window are counted.
    QObject::connect(&logic, &OptionsLogic::valueChanged, [&](OptId) { ++changes; });
    {
        frmOption window{logic};
        EXPECT_EQ(
            qobject_cast<QComboBox*>(window.control(QStringLiteral("Combo4(4)")))->currentIndex(),
            7);
        EXPECT_EQ(
            qobject_cast<QComboBox*>(window.control(QStringLiteral("Combo2")))->currentIndex(), -1);
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(logic.GetOptionInfo(), before);
    // Set while no window exists: nothing left from the first one may be reached, and the second
    // must take its state from the logic, with no signal to tell it.
    logic.set(O::Combo4_4, 9);
    logic.set(O::Check1, 0);
    logic.Option1_Click(3);
    frmOption again{logic};
    EXPECT_EQ(qobject_cast<QComboBox*>(again.control(QStringLiteral("Combo4(4)")))->currentIndex(),
              9);
    EXPECT_FALSE(qobject_cast<QCheckBox*>(again.control(QStringLiteral("Check1")))->isChecked());
    EXPECT_FALSE(again.control(QStringLiteral("Frame3"))->isEnabled());
}

TEST(frmOption, TheWindowIsGreyFixedAndCaptioned) {
    WindowRig rig;
    EXPECT_EQ(rig.window.windowTitle(), QStringLiteral("オプション"));
    EXPECT_EQ(rig.window.size(), QSize(638, 374));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(rig.window.minimumSize(), rig.window.maximumSize());
    const Qt::WindowFlags f = rig.window.windowFlags();
    EXPECT_FALSE(f & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    const QImage img = rig.window.grab().toImage();
    // A point near the lower left corner, four rows above the bottom of the 374, where the
    // background shows and no control.
    EXPECT_EQ(img.pixelColor(2, 370), QColor(192, 192, 192));
}

} // namespace

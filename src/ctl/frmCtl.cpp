/*
 * Builds the control panel window from fixed pixel positions and keeps it in step with
 * ControlPanel, which holds the state. Input travels one way: connectReactions() hands clicks,
 * digits and slider moves to panel_ together with the control's index. The answer comes back the
 * other way: panel_ emits Changed, and refresh() reads the state again and writes it to the
 * controls, blocking signals where a write would otherwise return to panel_ as input. The controls
 * must be built before anything is connected or refreshed, and the panel's own Load() waits for
 * the first show event.
 */
#include "ctl/frmCtl.h"

#include "ctl/CtlKeys.h"

#include "companion/DisplayFonts.h"
#include "companion/ScreenPlacement.h"

#include "dialogs/Dlg110.h"
#include "settings/SettingsFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>

#include <initializer_list>

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kKeyGrey(0xE0, 0xE0, 0xE0);
const QColor kFieldText(0xFF, 0x80, 0x00);
const QColor kValueText(0xFF, 0xC0, 0x80);
const QColor kTapeGrey(150, 150, 150);
const QColor kTapeGreen(0, 192, 0);

// Initialised before code in this file runs, so gothic() and pGothic() are called ahead of the
// DisplayFonts::install() in build() and must not depend on it.
const QString kGothic = DisplayFonts::gothic();
const QString kPGothic = DisplayFonts::pGothic();

// Point sizes of the layout at 96 dots per inch, so that the pixel heights
// hold whatever the screen reports.
QFont face(const QString& family, double points, bool bold = false) {
    QFont f(family);
    // Sizes are set in pixels, so the screen's reported resolution has no part in them: 9 points
    // give 12 pixels, 12.75 give 17 and 15.75 give 21.
    f.setPixelSize(qRound(points * 96.0 / 72.0));
    f.setBold(bold);
    // The panel's own captions are all in the face, so no fallback faces are
    // looked up for them at start; text that comes from the user's files
    // (the company list) merges fallbacks again. A bold face is left to
    // merging, which is what emboldens the IPA faces (they have no bold).
    f.setStyleStrategy(bold ? QFont::PreferDefault : QFont::NoFontMerging);
    return f;
}

// Hands the widget back with its own type, so that creating, placing and storing it fit in one
// expression. The position is relative to the widget's parent: the frame for a control inside one,
// the window for the others.
template <class W> W* place(W* w, int x, int y, int width, int height) {
    w->setGeometry(x, y, width, height);
    return w;
}

// Earlier in the list lies in front.
void stackFrontToBack(std::initializer_list<QWidget*> widgets) {
    // raise() puts a widget above its siblings, so raising from the last to the first leaves the
    // first on top. It works among siblings only: the widgets of one call must share a parent. The
    // copy is there because an initializer_list has no rbegin() of its own.
    const std::vector<QWidget*> v(widgets);
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        (*it)->raise();
}

CtlLabel* label(QWidget* parent, const QString& text, QColor fg, QColor bg,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new CtlLabel(text, parent);
    l->setColours(fg, bg);
    l->setAlignment(align);
    return l;
}

} // namespace

// The order matters. build() creates the widgets that connectReactions() and InstallPanelKeys()
// work on, and the starting values it sets reach nobody because nothing is connected yet. The
// closing refresh() then replaces those values with the panel's state.
frmCtl::frmCtl(ControlPanel& panel, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      panel_(panel) {
    // Drops the folder and the last suffix only, so "a.b.exe" gives "a.b". Load() and
    // showVersion() pass this name to the panel.
    exeBaseName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    build();
    connectReactions();
    InstallPanelKeys(*this);
    connect(&panel_, &ControlPanel::Changed, this, &frmCtl::refresh);
    refresh();
}

void frmCtl::build() {
    DisplayFonts::install();
    setObjectName(QStringLiteral("frmCtl"));
    setWindowTitle(QStringLiteral("集中操作盤"));
    // Font and palette are set before the children are made: they inherit both, and
    // buildListPanel() copies palette() for Picture1.
    setFont(face(kPGothic, 9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBlack);
    pal.setColor(QPalette::WindowText, kWhite);
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(kClientWidth, kClientHeight);

    buildTapeFrame();
    buildPreview();
    buildButtons();
    buildSliders();
    buildBacklight();
    buildStepButtons();
    // The list panel and the keypad panel lie on top of each other.
    for (int k = 0; k < 2; ++k)
        Frame1[static_cast<size_t>(k)] =
            place(new CtlFrame(QString(), kBlack, kWhite, this), 2, -4, 135 - 2, 171 + 4);
    // Both frames above share one rectangle that starts at y -4, so the window's edge cuts off
    // their top four pixels. Positions inside them count from that hidden edge: y 17 in the frame
    // is y 13 in the window.
    buildListPanel();
    buildKeypadPanel();

    // Some of these overlap. Check4 spans x 329 to 351 and Frame2 x 231 to 344, both near the top,
    // so Check4 has to come earlier in the list or the frame would cover most of it. Frame1[0]
    // starts in front of Frame1[1]; refresh() changes that order later.
    stackFrontToBack({grpK_Tape, Check4, Combo1, picSeirikenPrev, Command4, Frame6, Frame2,
                      Command8, Check1, Command2[1], Command2[0], Frame1[0], Frame1[1], Label4});

    // Has to come last, since it writes through the pointers the steps above have filled.
    nameControls();
}

// grpK_Tape: the four announcement buttons.
void frmCtl::buildTapeFrame() {
    grpK_Tape =
        place(new CtlFrame(panel_.TapeFrameCaption(), kTapeGrey, kYellow, this), 139, 84, 86, 85);
    cmdTapeBack =
        place(new CtlButton(QStringLiteral("戻し"), grpK_Tape, kTapeGreen), 5, 15, 39, 46);
    cmdTapeNext =
        place(new CtlButton(QStringLiteral("送り"), grpK_Tape, kTapeGreen), 44, 15, 38, 46);
    cmdTapeStop = place(new CtlButton(QStringLiteral("■"), grpK_Tape), 5, 62, 39, 20);
    cmdTapeSet = place(new CtlButton(QStringLiteral("調整"), grpK_Tape), 44, 62, 38, 20);
}

// The ticket preview beside the panel, with its company list.
void frmCtl::buildPreview() {
    Check4 = place(new CtlButton(QStringLiteral(">>"), this), 329, 3, 22, 20);
    Check4->setCheckable(true);
    Combo1 = place(new QComboBox(this), 362, 144, 200, 20);
    QFont companies = face(kPGothic, 9);
    companies.setStyleStrategy(QFont::PreferDefault);
    Combo1->setFont(companies);
    picSeirikenPrev = place(new PreviewSurface(this), 361, 26, 220, 93);
    Label4 =
        place(label(this, QStringLiteral("整理券プレビュー"), kWhite, QColor()), 358, 9, 90, 15);
    MnuHide = new QMenu(this);
    MnuHideCopy = MnuHide->addAction(QStringLiteral("コピー(&C)"));
}

// "設定..." and "ﾊﾞｰｼﾞｮﾝ".
void frmCtl::buildButtons() {
    Command4 = place(new CtlButton(QStringLiteral("設定..."), this), 230, 150, 56, 20);
    Command8 = place(new CtlButton(QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), this), 286, 150, 58, 20);
}

// Frame6: the two scroll sliders and the late-night fare.
void frmCtl::buildSliders() {
    Frame6 = place(new CtlFrame(QString(), kBlack, kWhite, this), 230, 52, 115, 94);
    Check2 = place(new QCheckBox(QStringLiteral("深夜料金"), Frame6), 7, 75, 101, 18);
    {
        QPalette p = Check2->palette();
        // A check box fills with its button colour.
        p.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
        p.setColor(QPalette::Button, QColor(0x00, 0x00, 0x80));
        p.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0xC0));
        p.setColor(QPalette::ButtonText, QColor(0xFF, 0xFF, 0xC0));
        Check2->setPalette(p);
        Check2->setAutoFillBackground(true);
    }
    // Index 0 is the scroll speed, the upper bar, and index 1 the scroll interval, the lower one.
    // The same index picks the value label and is what SliderChanged() receives.
    const auto& sliders = ControlPanel::kSliders;
    HScroll1[1] =
        place(new EndScrollBar(sliders[1].leftEnd, sliders[1].rightEnd, Frame6), 9, 60, 94, 12);
    HScroll1[0] =
        place(new EndScrollBar(sliders[0].leftEnd, sliders[0].rightEnd, Frame6), 8, 27, 96, 12);
    // setPanelValue() converts to the bar's own left-to-right count. On a reversed bar from 10 at
    // the left to 1 at the right, panel value 3 would be stored as 1 + 10 - 3 = 8.
    for (int k = 0; k < 2; ++k)
        HScroll1[static_cast<size_t>(k)]->setPanelValue(sliders[static_cast<size_t>(k)].initial);
    // The texts "0" and "1" of the two value labels last only until the constructor's refresh()
    // writes SliderLabel().
    Label1[1] = place(
        label(Frame6, QStringLiteral("0"), kValueText, kBlack, Qt::AlignRight | Qt::AlignVCenter),
        70, 41, 38, 16);
    Label3[1] = place(label(Frame6, QStringLiteral("ｽｸﾛｰﾙ間隔"), kWhite, QColor(), Qt::AlignCenter),
                      4, 43, 64, 14);
    Label3[0] = place(label(Frame6, QStringLiteral("ｽｸﾛｰﾙ速度"), kWhite, QColor(), Qt::AlignCenter),
                      4, 10, 65, 14);
    Label1[0] = place(
        label(Frame6, QStringLiteral("1"), kValueText, kBlack, Qt::AlignRight | Qt::AlignVCenter),
        70, 9, 38, 16);
    for (CtlLabel* value : Label1) {
        value->setBorder(true);
        // Keeps the right-aligned number off the sunken border: of the label's 38 × 16 pixels, 33
        // × 14 are left for text.
        value->setContentsMargins(2, 1, 3, 1);
    }
    stackFrontToBack(
        {Check2, HScroll1[1], HScroll1[0], Label1[1], Label3[1], Label3[0], Label1[0]});
}

// Frame2: the three backlight buttons.
void frmCtl::buildBacklight() {
    Frame2 =
        place(new CtlFrame(QStringLiteral("バックライト"), kBlack, kWhite, this), 231, 4, 113, 48);
    const QColor backlightText[3] = {kBlack, QColor(255, 0, 0), QColor(0, 0, 255)};
    const QString backlightCaption[3] = {QStringLiteral("OFF"), QStringLiteral("ON1"),
                                         QStringLiteral("ON2")};
    for (int i = 0; i < 3; ++i) {
        auto* b = place(new CtlButton(backlightCaption[i], Frame2, QColor(), backlightText[i]),
                        5 + 35 * i, 18, 33, 25);
        b->setCheckable(true);
        // Exclusive among the buttons with the same parent, here Frame2. Checking one unchecks the
        // other two, which is why refresh() needs to set just the current one.
        b->setAutoExclusive(true);
        Option4[static_cast<size_t>(i)] = b;
    }
    Option4[0]->setChecked(true);
}

// "表示消去" and the two data steps.
void frmCtl::buildStepButtons() {
    Check1 = place(new CtlButton(QStringLiteral("表示消去"), this), 142, 5, 85, 25);
    Check1->setCheckable(true);
    // Index 1 steps forward and index 0 back; connectReactions() passes the index on to Step().
    Command2[1] =
        place(new CtlButton(QStringLiteral("データ送り"), this, kYellow), 182, 33, 46, 50);
    Command2[0] =
        place(new CtlButton(QStringLiteral("データ戻し"), this, kYellow), 138, 33, 43, 50);
}

// Frame1(0): route and section chosen on digit lists.
void frmCtl::buildListPanel() {
    CtlFrame* lists = Frame1[0];
    const QFont listFont = face(kGothic, 12.75);
    for (int i = 0; i < 3; ++i) {
        List3[static_cast<size_t>(i)] = place(new DigitList(lists), 82 + 16 * i, 61, 15, 21);
        List3[static_cast<size_t>(i)]->setFont(listFont);
    }
    Command1[0] = place(new CtlButton(QStringLiteral("リセット"), lists), 7, 97, 123, 21);
    // Filled with the window's black, this strip hides what sticks out of the last route list.
    // Without the fill a plain child widget would let the list show through.
    Picture1 = place(new QWidget(lists), 71, 55, 11, 31);
    Picture1->setAutoFillBackground(true);
    Picture1->setPalette(palette());
    // The lists are 31 pixels wide but only 13 apart, so they overlap on purpose and show just
    // their left part, the digit. List2[4] starts at x 58 and would reach 89; Picture1 covers it
    // from 71 and List3[0] from 82, which leaves 13 pixels like the others.
    for (int i = 0; i < 5; ++i) {
        List2[static_cast<size_t>(i)] = place(new DigitList(lists), 6 + 13 * i, 61, 31, 21);
        List2[static_cast<size_t>(i)]->setFont(listFont);
    }
    Label7 = place(label(lists, QStringLiteral("区間"), kWhite, kBlack), 95, 47, 24, 16);
    Label6 = place(label(lists, QStringLiteral("系　統"), kWhite, kBlack, Qt::AlignCenter), 16, 47,
                   47, 16);
    Label5 = place(label(lists, QStringLiteral("系統設定"), kWhite, QColor(), Qt::AlignCenter), 15,
                   17, 102, 25);
    Label5->setFont(face(kPGothic, 14.25));
    // The overlap above depends on this order: a higher List2 lies in front of a lower one, and
    // Picture1 and the section lists lie in front of them all. Reversed, the right-hand parts of
    // the lists would cover the digits and take their clicks.
    stackFrontToBack({List3[2], List3[1], List3[0], Command1[0], Picture1, List2[4], List2[3],
                      List2[2], List2[1], List2[0], Label7, Label6, Label5});
}

// Frame1(1): route and section typed on the keypad.
void frmCtl::buildKeypadPanel() {
    CtlFrame* keypad = Frame1[1];
    const int keyLeft[3] = {22, 54, 86};
    const int keyRows[4] = {38, 65, 93, 121};
    // Column and row of key k, as indexes into keyLeft and keyRows. Key 5 has {1, 1} and so stands
    // at x 54, y 65; 7, 8 and 9 form the top row, and 0 shares the bottom row with the two mode
    // keys. The same k goes to KeypadKey(), so the order here must match the panel's key numbers.
    const int keyAt[12][2] = {{0, 3}, {0, 2}, {1, 2}, {2, 2}, {0, 1}, {1, 1},
                              {2, 1}, {0, 0}, {1, 0}, {2, 0}, {1, 3}, {2, 3}};
    for (int k = 0; k < 12; ++k) {
        // Takes in both mode keys only as long as kKeyRouteMode is the lower of the two numbers
        // and lies above the digits.
        const bool mode = k >= ControlPanel::kKeyRouteMode;
        const QString caption = k == ControlPanel::kKeyRouteMode     ? QStringLiteral("系統")
                                : k == ControlPanel::kKeySectionMode ? QStringLiteral("区間")
                                                                     : QString::number(k);
        auto* b = place(new CtlButton(caption, keypad, mode ? kYellow : kKeyGrey),
                        keyLeft[keyAt[k][0]], keyRows[keyAt[k][1]], 30, k == 0 ? 27 : 26);
        b->setFont(mode ? face(kPGothic, 8.25) : face(kPGothic, 15.75, true));
        CommandButton1[static_cast<size_t>(k)] = b;
    }
    Command1[1] = place(new CtlButton(QStringLiteral("リセット"), keypad), 22, 150, 92, 21);
    const QFont fieldFont = face(kGothic, 14.25);
    // Index 0 is the route field, 1 the fixed dash and 2 the section field. refresh() writes only
    // 0 and 2.
    Label2[2] =
        place(label(keypad, QString(), kFieldText, QColor(), Qt::AlignRight | Qt::AlignVCenter), 86,
              12, 31, 18);
    Label2[1] = place(label(keypad, QStringLiteral("-"), kFieldText, kBlack, Qt::AlignCenter), 75,
                      12, 10, 10);
    Label2[0] =
        place(label(keypad, QString(), kFieldText, QColor(), Qt::AlignRight | Qt::AlignVCenter), 15,
              12, 54, 21);
    Label2[0]->setFont(fieldFont);
    Label2[2]->setFont(fieldFont);
    Label9 = place(label(keypad, QString(), kWhite, QColor()), 17, 11, 103, 22);
    Label9->setBorder(true);
    // Label9 is just the border around the fields. A CtlLabel takes mouse presses, so without this
    // a double click on its free part would not reach the keypad frame, whose doubleClicked goes
    // to PanelDoubleClick().
    Label9->setAttribute(Qt::WA_TransparentForMouseEvents);
    stackFrontToBack({Label2[2], Label2[1], Label2[0], Label9});
}

// Names for tests and for anyone inspecting the window.
void frmCtl::nameControls() {
    const std::pair<QWidget*, const char*> names[] = {
        {grpK_Tape, "grpK_Tape"},     {cmdTapeBack, "cmdTapeBack"},
        {cmdTapeNext, "cmdTapeNext"}, {cmdTapeStop, "cmdTapeStop"},
        {cmdTapeSet, "cmdTapeSet"},   {Check4, "Check4"},
        {Combo1, "Combo1"},           {picSeirikenPrev, "picSeirikenPrev"},
        {Command4, "Command4"},       {Frame6, "Frame6"},
        {Frame2, "Frame2"},           {Command8, "Command8"},
        {Check1, "Check1"},           {Label4, "Label4"},
        {Check2, "Check2"},           {Picture1, "Picture1"},
        {Label7, "Label7"},           {Label6, "Label6"},
        {Label5, "Label5"},           {Label9, "Label9"},
    };
    for (const auto& [w, n] : names)
        w->setObjectName(QLatin1String(n));
    // Members of an array get their index in brackets, for example "Command2(0)".
    auto indexed = [](QWidget* w, const char* base, int i) {
        w->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(i));
    };
    for (int i = 0; i < 2; ++i) {
        indexed(Command2[static_cast<size_t>(i)], "Command2", i);
        indexed(Frame1[static_cast<size_t>(i)], "Frame1", i);
        indexed(HScroll1[static_cast<size_t>(i)], "HScroll1", i);
        indexed(Label1[static_cast<size_t>(i)], "Label1", i);
        indexed(Label3[static_cast<size_t>(i)], "Label3", i);
        indexed(Command1[static_cast<size_t>(i)], "Command1", i);
    }
    for (int i = 0; i < 3; ++i) {
        indexed(Option4[static_cast<size_t>(i)], "Option4", i);
        indexed(List3[static_cast<size_t>(i)], "List3", i);
        indexed(Label2[static_cast<size_t>(i)], "Label2", i);
    }
    for (int i = 0; i < 5; ++i)
        indexed(List2[static_cast<size_t>(i)], "List2", i);
    for (int i = 0; i < 12; ++i)
        indexed(CommandButton1[static_cast<size_t>(i)], "CommandButton1", i);
}

// The lambdas capture the index by value, as the loop variable is gone when they run. With this
// window as context object, the connections end when it is destroyed.
void frmCtl::connectReactions() {
    for (int k = 0; k < 12; ++k)
        connect(CommandButton1[static_cast<size_t>(k)], &QPushButton::clicked, this,
                [this, k] { panel_.KeypadKey(k); });
    for (int i = 0; i < 5; ++i)
        connect(List2[static_cast<size_t>(i)], &DigitList::selectedDigit, this,
                [this, i](int d) { panel_.SelectRouteDigit(i, d); });
    for (int i = 0; i < 3; ++i)
        connect(List3[static_cast<size_t>(i)], &DigitList::selectedDigit, this,
                [this, i](int d) { panel_.SelectSectionDigit(i, d); });
    for (int k = 0; k < 2; ++k) {
        connect(Frame1[static_cast<size_t>(k)], &CtlFrame::doubleClicked, this,
                [this, k] { panel_.PanelDoubleClick(k); });
        connect(Command1[static_cast<size_t>(k)], &QPushButton::clicked, this,
                [this, k] { panel_.RouteSet(k); });
        connect(Command2[static_cast<size_t>(k)], &QPushButton::clicked, this,
                [this, k] { panel_.Step(k); });
        connect(HScroll1[static_cast<size_t>(k)], &EndScrollBar::panelValueChanged, this,
                [this, k](int v) { panel_.SliderChanged(k, v); });
    }
    // clicked comes from a click, not from setChecked(), so refresh() can move the mark without
    // calling Option4_Click() again. The toggled connections below do fire on setChecked(), hence
    // the signal blockers there.
    for (int i = 0; i < 3; ++i)
        connect(Option4[static_cast<size_t>(i)], &QPushButton::clicked, this,
                [this, i] { panel_.Option4_Click(i); });
    connect(Check1, &QPushButton::toggled, this, [this](bool on) { panel_.DisplayClear(on); });
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) { panel_.SetLateNight(on); });
    connect(Check4, &QPushButton::toggled, this, [this](bool on) { panel_.SetPreviewOpen(on); });
    // Also fires when the program changes the list or its selection, and passes -1 when no company
    // is selected.
    connect(Combo1, &QComboBox::currentIndexChanged, this,
            [this](int i) { panel_.SelectCompany(i); });
    connect(cmdTapeNext, &QPushButton::clicked, this, [this] { panel_.TapeNextPressed(); });
    connect(cmdTapeBack, &QPushButton::clicked, this, [this] { panel_.TapeBackPressed(); });
    connect(cmdTapeStop, &QPushButton::clicked, this, [this] { panel_.TapeStopPressed(); });
    connect(cmdTapeSet, &QPushButton::clicked, this, [this] { panel_.TapeSetPressed(); });
    connect(Command4, &QPushButton::clicked, this, [this] { panel_.OpenOptions(); });
    connect(Command8, &QPushButton::clicked, this, [this] { showVersion(); });
    connect(picSeirikenPrev, &PreviewSurface::rightPressed, this,
            [this](QPoint at) { MnuHide->popup(at); });
    connect(MnuHideCopy, &QAction::triggered, this, [this] {
        QClipboard* cb = QGuiApplication::clipboard();
        cb->clear();
        // The clipboard gets its own QImage value. The pixels are shared only until one side is
        // drawn on, so later drawing on the preview leaves the copied picture as it was.
        cb->setImage(picSeirikenPrev->image());
    });
}

// Writes the panel's whole state to the controls and can run at any time after build(): repeating
// it with unchanged state changes nothing.
void frmCtl::refresh() {
    const ControlPanel::Enables& e = panel_.Enabled();
    // Qt combines this with the flags set on the children below: a control works only when it and
    // its parents are enabled. The tape buttons, for instance, need panel, tapeFrame and
    // tapeButtons together, and a child keeps its own flag while the window is disabled.
    setEnabled(e.panel);
    Frame1[0]->setEnabled(e.entryPanels);
    Frame1[1]->setEnabled(e.entryPanels);
    Command2[0]->setEnabled(e.stepButtons);
    Command2[1]->setEnabled(e.stepButtons);
    Check1->setEnabled(e.clearButton);
    Frame6->setEnabled(e.frame6);
    grpK_Tape->setEnabled(e.tapeFrame);
    for (CtlButton* b : {cmdTapeBack, cmdTapeNext, cmdTapeStop, cmdTapeSet})
        b->setEnabled(e.tapeButtons);
    if (grpK_Tape->caption() != panel_.TapeFrameCaption())
        grpK_Tape->setCaption(panel_.TapeFrameCaption());

    Label2[0]->setText(panel_.RouteField());
    Label2[2]->setText(panel_.SectionField());

    // Only the back frame moves, to just beneath the front one. Raising the front frame instead
    // would also lift it over the siblings that build() stacked before it.
    const int front = panel_.FrontPanel();
    Frame1[static_cast<size_t>(panel_.BackFrame())]->stackUnder(Frame1[static_cast<size_t>(front)]);

    for (int k = 0; k < 2; ++k) {
        EndScrollBar* s = HScroll1[static_cast<size_t>(k)];
        if (s->panelValue() != panel_.SliderValue(k)) {
            // Without the blocker the new value would return to the panel through SliderChanged()
            // in the middle of a refresh. The bar still redraws, as that does not go through its
            // signals.
            const QSignalBlocker block(s);
            s->setPanelValue(panel_.SliderValue(k));
        }
        Label1[static_cast<size_t>(k)]->setText(panel_.SliderLabel(k));
    }
    if (Check2->isChecked() != panel_.LateNight()) {
        const QSignalBlocker block(Check2);
        Check2->setChecked(panel_.LateNight());
    }
    if (Check4->isChecked() != panel_.PreviewOpen()) {
        const QSignalBlocker block(Check4);
        Check4->setChecked(panel_.PreviewOpen());
    }
    Check4->setText(panel_.PreviewToggleCaption());
    Check4->setToolTip(panel_.PreviewToggleToolTip());
    // Only the width changes; a fixed size keeps the window's left edge,
    // unless the wider window would pass the screen's right edge. Then it
    // moves left, and back when the preview closes: the place the user gave
    // the panel is the one it keeps, and the one the settings file keeps.
    if (const int w = clientWidthFor(panel_.PanelWidth()); width() != w) {
        const bool wider = w > width();
        setFixedSize(w, kClientHeight);
        if (isVisible() && wider) {
            const QPoint from = pos();
            // The outer frame size is used, as the window's borders must fit on the screen too;
            // expandedTo() makes sure the rectangle is at least as wide as the new client area.
            const QPoint to = ScreenPlacement::keepRightEdge(
                QRect(from, frameGeometry().size().expandedTo(QSize(w, kClientHeight))),
                ScreenPlacement::screens());
            // Forgets an earlier shift first, so that a widening that needs no move leaves nothing
            // to go back to.
            beforeShift_.reset();
            if (to != from) {
                beforeShift_ = from;
                shiftedTo_ = to;
                move(to);
            }
        } else if (!wider) {
            // Goes back only if the window still stands where the shift put it. Moved from x 900
            // to 700, it returns to 900 when found at 700; dragged to 500 in the meantime, it
            // stays there.
            if (beforeShift_ && pos() == shiftedTo_)
                move(*beforeShift_);
            beforeShift_.reset();
        }
    }
    // Used directly as an index, so the panel must answer 0, 1 or 2.
    const int mode = panel_.BacklightMode();
    if (!Option4[static_cast<size_t>(mode)]->isChecked())
        Option4[static_cast<size_t>(mode)]->setChecked(true);
}

QRegion frmCtl::KeyMask() {
    // The rounded rectangle (2,2)-(28,25) with 2 × 2 corner ellipses: 26 × 23
    // pixels whose corner pixels are cut away.
    const QRect body(2, 2, 26, 23);
    // The first part lacks the outer columns and the second the outer rows, so their union lacks
    // just the four corner pixels (2,2), (27,2), (2,24) and (27,24). As a widget mask it limits
    // clicks as well as drawing: the margin around the key's face does not react.
    return QRegion(body.adjusted(1, 0, -1, 0)) + QRegion(body.adjusted(0, 1, 0, -1));
}

void frmCtl::Load() {
    if (loaded_)
        return;
    // Set before the panel loads, so that a show event arriving during that call finds the work
    // taken and returns.
    loaded_ = true;
    panel_.Load(exeBaseName);
    for (CtlButton* key : CommandButton1) {
        key->setMask(KeyMask());
        key->repaint();
    }
    // Shows the loaded state whether or not the panel emitted Changed while loading.
    refresh();
}

// Runs on later shows too; the loaded_ flag makes Load() do its work only on the first.
void frmCtl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Load();
}

void frmCtl::showVersion() {
    // The companion library's text box, over the panel.
    panel_.ShowVersion(exeBaseName, [this](const QString& text) { Call_dlg110(this, 1, text); });
}

// Returns -1 while no company is selected, as with an empty list.
int frmCtl::CompanyIndex() const {
    return Combo1->currentIndex();
}

// The panel fills in its part first, then the window adds its position, which is kept in twips
// rather than pixels.
CtrlDataInfo frmCtl::GetCtrlDataInfo() const {
    CtrlDataInfo info;
    panel_.FillCtrlDataInfo(info);
    const QPoint p = pos();
    info.Left = toTwips(p.x());
    info.Top = toTwips(p.y());
    return info;
}

// The position goes first. Should the panel emit Changed while it applies the rest, refresh() may
// widen the window, and its right-edge check starts from pos(). The saved place passes through
// inReach() because the screens may differ from those it was saved on.
void frmCtl::SetCtrlDataInfo(const CtrlDataInfo& info) {
    const QPoint saved(fromTwips(info.Left), fromTwips(info.Top));
    move(
        ScreenPlacement::inReach(QRect(saved, frameGeometry().size()), ScreenPlacement::screens()));
    panel_.ApplyCtrlDataInfo(info);
}

// The panel decides: when QueryQuit() returns false the event is ignored and the window stays
// open.
void frmCtl::closeEvent(QCloseEvent* e) {
    if (panel_.QueryQuit())
        e->accept();
    else
        e->ignore();
}

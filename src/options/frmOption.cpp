#include "options/frmOption.h"

#include "options/Captions.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>

namespace {

using O = OptId;

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Small constructors that give every control its name, caption and box.
template <class W> W* place(W* w, const char* name, int x, int y, int wd, int ht) {
    w->setObjectName(u(name));
    w->setGeometry(x, y, wd, ht);
    return w;
}
QLabel* label(QWidget* p, const char* name, const char* text, int x, int y, int w, int h) {
    auto* l = place(new QLabel(u(text), p), name, x, y, w, h);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}
QGroupBox* frame(QWidget* p, const char* name, const char* title, int x, int y, int w, int h) {
    return place(new QGroupBox(u(title), p), name, x, y, w, h);
}
QPushButton* button(QWidget* p, const char* name, const char* text, int x, int y, int w, int h) {
    auto* b = place(new QPushButton(u(text), p), name, x, y, w, h);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}
CaptionCheck* check(QWidget* p, const char* name, const char* text, int x, int y, int w, int h) {
    return place(new CaptionCheck(u(text), p), name, x, y, w, h);
}
QRadioButton* radio(QWidget* p, const char* name, const char* text, int x, int y, int w, int h) {
    auto* r = place(new CaptionRadio(u(text), p), name, x, y, w, h);
    // The logic keeps the groups: a settings file may leave a pair with no
    // member selected, which Qt's own exclusivity cannot show.
    r->setAutoExclusive(false);
    return r;
}
QComboBox* combo(QWidget* p, const char* name, int x, int y, int w, int h) {
    auto* c = place(new QComboBox(p), name, x, y, w, h);
    c->raise();
    return c;
}
QLineEdit* edit(QWidget* p, const char* name, int x, int y, int w, int h) {
    return place(new QLineEdit(p), name, x, y, w, h);
}
QStringList numbers(int last) {
    QStringList l;
    for (int i = 1; i <= last; ++i)
        l << QString::number(i);
    return l;
}

void setFace(QPushButton* b, ColorRef c) {
    const QColor q = toQColor(c);
    b->setStyleSheet(QStringLiteral("QPushButton{background-color:%1;border:2px outset #e0e0e0;}"
                                    "QPushButton:pressed{border-style:inset;}")
                         .arg(q.name()));
}

// A push button that stays pressed while its page is in front.
QPushButton* pageButton(QWidget* p, const char* name, const QString& text, int x, int y, int w,
                        int h) {
    auto* b = place(new QPushButton(text, p), name, x, y, w, h);
    b->setCheckable(true);
    b->setAutoDefault(false);
    const int room = w - 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    QFont font = b->font();
    auto widest = [&] {
        int most = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            most = std::max(most, QFontMetrics(font).horizontalAdvance(line));
        return most;
    };
    for (int px = QFontInfo(font).pixelSize(); widest() > room && px > 8;) {
        font.setPixelSize(--px);
        b->setFont(font);
    }
    return b;
}

} // namespace

frmOption::frmOption(OptionsLogic& logic, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), logic_(logic) {
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    setModal(true);
    // The controls' boxes reach y 368, so the client area itself is 638 × 374.
    setFixedSize(638, 374);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::Button, QColor(192, 192, 192));
    // Disabled captions in the darker grey of the classic desktop, so that
    // they stay legible on the light grey face.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(11);
    setFont(f);
    build();
    bindOptions();
    refreshAll();
    connect(&logic_, &OptionsLogic::valueChanged, this, &frmOption::refreshValue);
    connect(&logic_, &OptionsLogic::stateChanged, this, &frmOption::refreshState);
}

QWidget* frmOption::control(const QString& name) const {
    if (objectName() == name)
        return const_cast<frmOption*>(this);
    return findChild<QWidget*>(name);
}

void frmOption::closeEvent(QCloseEvent* e) {
    e->ignore();
}

void frmOption::keyPressEvent(QKeyEvent* e) {
    // Neither key closes the window; OK is neither default nor cancel.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmOption::build() {
    // Page buttons and page frames.
    // Each caption breaks between words (never inside 整理券); a line too
    // wide for its button is drawn smaller rather than cut.
    static const char* const kButtons[6] = {"運賃データと\n放送用データ",
                                            "パネルと\n整理券番号表示",
                                            "デジタル部品と\n情報用数字",
                                            "停名の設定",
                                            "サウンド",
                                            "整理券\nプレビュー"};
    static const char* const kCaptions[6] = {"運賃データと　放送用データ",
                                             "パネルと整理券番号表示",
                                             "デジタル部品と情報用数字",
                                             "停名の設定",
                                             "サウンド",
                                             "　　整理券　　　プレビュー"};
    static const char* const kFrames[6] = {
        "運賃データと放送用データ",
        "パネルと整理券番号表示",
        "デジタル部品と情報用数字",
        "停名の設定",
        "サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）",
        "整理券プレビュー"};
    static const int kY[6] = {3, 60, 116, 172, 228, 284};
    for (int i = 0; i < 6; ++i) {
        const QByteArray bn = QStringLiteral("Option1(%1)").arg(i).toUtf8();
        auto* b = pageButton(this, bn.constData(), u(kButtons[i]), 6, kY[i], 83, 56);
        b->setProperty("caption", u(kCaptions[i]));
        Option1_[static_cast<size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] {
            logic_.Option1_Click(i);
            refreshState();
        });
        const QByteArray fn = QStringLiteral("Frame1(%1)").arg(i).toUtf8();
        Frame1_[static_cast<size_t>(i)] = frame(this, fn.constData(), kFrames[i], 97, 5, 533, 333);
    }
    auto* ok = button(this, "Command4", "OK", 533, 343, 92, 25);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (onOk)
            onOk();
        accept();
    });

    // Page 0: data folders.
    QWidget* p = Frame1_[0];
    label(p, "Label3(0)", "運賃データ(*.hy3)のあるフォルダー：", 18, 33, 190, 20);
    edit(p, "Text2(0)", 31, 53, 443, 21);
    button(p, "Command3(0)", "...", 476, 52, 49, 24);
    button(p, "Command10(0)", "上記運賃データの場所をエクスプローラで開く", 33, 80, 295, 26);
    label(p, "Label3(1)", "放送用データ(*****Tp.csv)のあるフォルダー：", 19, 125, 251, 20);
    edit(p, "Text2(1)", 32, 142, 443, 21);
    button(p, "Command3(1)", "...", 477, 141, 49, 24);
    button(p, "Command10(1)", "上記放送用データの場所をエクスプローラで開く", 35, 169, 295, 26);

    // Page 1: panel and ticket numbers.
    p = Frame1_[1];
    Frame3_ = frame(p, "Frame3", "", 9, 20, 233, 259);
    check(p, "Check1", "整理券番号自動表示機能を使用", 19, 21, 189, 14)->raise();
    QWidget* f3 = Frame3_;
    label(f3, "Label15",
          "※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。", 7,
          20, 217, 38);
    label(f3, "Label4(1)", "整理券番号のバックライトカラー(文字色)", 10, 66, 210, 17);
    label(f3, "Label4(2)", "OFF：", 17, 84, 32, 17);
    button(f3, "Command5(0)", "", 11, 97, 64, 18);
    label(f3, "Label4(3)", "ON1：", 83, 85, 32, 17);
    button(f3, "Command5(1)", "", 81, 97, 64, 18);
    label(f3, "Label4(4)", "ON2：", 154, 85, 32, 17);
    button(f3, "Command5(2)", "", 150, 97, 64, 18);
    label(f3, "Label4(5)", "整理券番号表示設定", 7, 123, 131, 15);
    auto* combo2 = combo(f3, "Combo2", 9, 142, 218, 20);
    static const struct {
        const char* text;
        int n;
    } kModes[12] = {
        {"1,2,3...", 40},           {"0,1,2...", 39},           {"「なし」、1,2...", 39},
        {"「なし」、2,3...", 40},   {"「無券」、1,2...", 39},   {"「無券」、2,3...", 40},
        {"「券なし」、1,2...", 39}, {"「券なし」、2,3...", 40}, {"「券無し」、1,2...", 39},
        {"「券無し」、2,3...", 40}, {"(無地)、1,2...", 39},     {"(無地)、2,3...", 40}};
    for (int i = 0; i < 12; ++i)
        combo2->addItem(u(kModes[i].text) + QLatin1Char(' ') + QString::number(kModes[i].n) +
                        (i == 0 ? QStringLiteral(" （既定の表示）") : QString()));
    check(f3, "Check2", "数字が1桁の番号は頭に0を付け足す", 11, 178, 214, 14);
    auto* f4 = frame(p, "Frame4", "本体パネル", 248, 19, 279, 260);
    radio(f4, "Option3(0)", "内蔵しているパネルを自動で割り当てる", 14, 15, 228, 13);
    radio(f4, "Option3(1)", "個別に設定する", 14, 34, 104, 13);
    struct Panel {
        const char *frame, *title, *builtIn, *user, *text, *chooser;
        int fx, fy, fw, fh, bx, by, bw, ux, uy, uw, tx, ty, tw, cx, cy;
    };
    static const Panel kPanels[3] = {{"Frame6(0)",
                                      "バックライトOFF時の画像：",
                                      "Option3(7)",
                                      "Option3(6)",
                                      "txtSelectPanel(0)",
                                      "Command6(0)",
                                      10,
                                      56,
                                      261,
                                      59,
                                      15,
                                      15,
                                      68,
                                      109,
                                      15,
                                      104,
                                      7,
                                      32,
                                      215,
                                      227,
                                      31},
                                     {"Frame6(1)",
                                      "ON1の画像：",
                                      "Option3(3)",
                                      "Option3(2)",
                                      "txtSelectPanel(1)",
                                      "Command6(1)",
                                      10,
                                      121,
                                      261,
                                      63,
                                      16,
                                      18,
                                      52,
                                      110,
                                      18,
                                      104,
                                      7,
                                      34,
                                      217,
                                      228,
                                      33},
                                     {"Frame6(2)",
                                      "ON2の画像：",
                                      "Option3(4)",
                                      "Option3(5)",
                                      "txtSelectPanel(2)",
                                      "Command6(2)",
                                      10,
                                      192,
                                      262,
                                      60,
                                      17,
                                      16,
                                      52,
                                      110,
                                      15,
                                      125,
                                      7,
                                      32,
                                      216,
                                      227,
                                      32}};
    for (int i = 0; i < 3; ++i) {
        const Panel& k = kPanels[i];
        auto* f6 = frame(f4, k.frame, k.title, k.fx, k.fy, k.fw, k.fh);
        radio(f6, k.builtIn, "内蔵", k.bx, k.by, k.bw, 13);
        radio(f6, k.user, "ユーザーパネル", k.ux, k.uy, k.uw, 13);
        edit(f6, k.text, k.tx, k.ty, k.tw, 19);
        auto* c = button(f6, k.chooser, "...", k.cx, k.cy, 28, 20);
        connect(c, &QPushButton::clicked, this, [this, i] { logic_.Command6_Click(i); });
        Frame6_[static_cast<size_t>(i)] = f6;
    }
    auto* strip = label(p, "Label12", "", 28, 287, 336, 13);
    strip->setStyleSheet(QStringLiteral("background-color:rgb(255,255,0);"));
    label(
        p, "Label5(1)",
        "※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た"
        "部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表示され、余白部分はグレー"
        "に"
        "なりますのでご注意ください。",
        18, 288, 498, 35);

    // Page 2: digit colours and information digits.
    p = Frame1_[2];
    auto* f50 = frame(p, "Frame5(0)",
                      "デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）",
                      10, 19, 514, 55);
    label(f50, "Label6(0)", "背景色：", 5, 30, 45, 15);
    button(f50, "Command8(0)", "", 47, 26, 65, 19);
    label(f50, "Label6(1)", "未発光時の文字色：", 116, 31, 105, 15);
    button(f50, "Command8(1)", "", 218, 25, 65, 19);
    label(f50, "Label6(2)", "発光時の文字色：", 289, 31, 92, 15);
    button(f50, "Command8(2)", "", 380, 27, 65, 19);
    label(f50, "Label6(3)", "プレビュー", 452, 11, 57, 15);
    previewHost_ = place(new QWidget(f50), "K_Degit1Host", 453, 26, 52, 20);
    auto* f51 = frame(p, "Frame5(1)", "情報用数字の設定", 10, 83, 517, 204);
    auto* c30 =
        check(f51, "Check3(0)", "停留所の順番（区間・個数）を、　　　　　　  コマ目に表示する。",
              19, 29, 340, 19);
    c30->overlays = {combo(f51, "Combo4(0)", 191, 27, 55, 20)};
    auto* c34 = check(f51, "Check3(4)", "0から数える", 373, 30, 83, 19);
    auto* c31 =
        check(f51, "Check3(1)", "整理券番号を、  　　　　　　コマ目に表示する。", 19, 61, 294, 19);
    c31->overlays = {combo(f51, "Combo4(1)", 113, 60, 55, 20)};
    auto* c32 =
        check(f51, "Check3(2)", "系統番号を、  　　　　　　コマ目に表示する。", 19, 92, 294, 19);
    c32->overlays = {combo(f51, "Combo4(2)", 102, 92, 55, 20)};
    auto* c33 = check(f51, "Check3(3)",
                      "データの　　　  　　　　　列目の値を、  　　　　　　コマ目に表示する。", 19,
                      126, 361, 19);
    c33->overlays = {combo(f51, "Combo4(4)", 94, 125, 55, 20),
                     combo(f51, "Combo4(3)", 218, 124, 55, 20)};
    // Where this face runs wider than the boxes were drawn for, the lists
    // move right along their line so that no word hides under them.
    for (CaptionCheck* c : {c30, c31, c32, c33})
        layoutAroundOverlays(c, 510);
    if (c34->x() <= c30->geometry().right())
        c34->move(c30->geometry().right() + 4, c34->y());
    label(
        f51, "Label7",
        "デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。また、"
        "これら情報用数字は運賃の表示よりも優先されます。",
        18, 167, 455, 26);

    // Page 3: stop name.
    p = Frame1_[3];
    auto* f11 = frame(p, "Frame11", "停名部分の設定", 22, 24, 498, 120);
    label(f11, "Label8(0)", "背景色：", 33, 22, 48, 16);
    button(f11, "Command9(0)", "", 77, 18, 85, 20);
    label(f11, "Label8(1)", "文字色：", 174, 21, 48, 16);
    button(f11, "Command9(1)", "", 219, 17, 85, 20);
    label(f11, "Label9", "フォントオプション：", 35, 62, 95, 17);
    combo(f11, "Combo3", 137, 59, 251, 20)
        ->addItems({u("ゴシック体"), u("明朝体"), u("漢字はゴシック、それ以外は明朝"),
                    u("漢字は明朝、それ以外はゴシック"), u("英数字はゴシック、それ以外は明朝")});
    check(f11, "Check4", "太字（表示の不具合はサポート対象外）", 145, 88, 240, 14);
    auto* f12 = frame(p, "Frame12", "「次は」の表示設定(データの最初は「次は」は表示されません)",
                      22, 158, 499, 136);
    label(f12, "Label17", "「次は」表示オプション：", 22, 22, 120, 17);
    combo(f12, "Combo6", 144, 20, 273, 20)
        ->addItems({u("「次は」表示なし"), u("「次は」を表示（「は」が小さい）"),
                    u("「次は」を表示（同じ大きさ）")});
    label(f12, "Label8(2)", "「次は」の文字色：", 144, 54, 92, 16);
    button(f12, "Command9(2)", "", 238, 50, 85, 20);
    label(f12, "Label16", "フォントオプション：", 41, 81, 95, 17);
    combo(f12, "Combo5", 143, 78, 251, 20)
        ->addItems({u("すべてゴシック体"), u("「は」だけ明朝体"), u("すべて明朝体"),
                    u("「は」だけゴシック体")});
    check(f12, "Check5", "太字（表示の不具合はサポート対象外）", 145, 107, 240, 14);

    // Page 4: sounds.
    p = Frame1_[4];
    label(p, "Label1(0)", "系統設定時のサウンド：", 15, 21, 121, 18);
    edit(p, "txtSelectSound(0)", 138, 19, 359, 19);
    button(p, "cmdSelectSound(0)", "...", 500, 18, 29, 22);
    label(p, "Label1(1)", "リセット時のサウンド：", 17, 48, 121, 18);
    edit(p, "txtSelectSound(1)", 138, 45, 359, 19);
    button(p, "cmdSelectSound(1)", "...", 500, 44, 29, 22);
    Option5_[1] = pageButton(p, "Option5(1)", u("送り・戻し時のサウンド..."), 14, 72, 177, 25);
    Option5_[0] = pageButton(p, "Option5(0)", u("放送前のサウンド..."), 191, 72, 177, 25);
    for (int i = 0; i < 2; ++i)
        connect(Option5_[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] {
            logic_.Option5_Click(i);
            refreshState();
        });
    label(p, "Label1(7)",
          "「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご"
          "了承"
          "ください。",
          17, 300, 416, 30);
    auto* s1 = frame(p, "Frame2(1)", "送り・戻し時のサウンド", 12, 102, 515, 195);
    auto* s0 =
        frame(p, "Frame2(0)",
              "放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。",
              12, 102, 515, 195);
    Frame2_ = {s0, s1};
    auto* f8 = frame(s1, "Frame8", "再生方法", 11, 15, 492, 44);
    radio(f8, "Option6(0)", "同期再生(サウンドが完全に再生された後で運賃切り替え)", 12, 14, 246,
          27);
    radio(f8, "Option6(1)", "非同期再生(サウンドを再生しながら運賃切り替え)", 271, 14, 208, 26);
    radio(s1, "Option2(0)", "常に右記のサウンドを鳴らす", 11, 68, 168, 14);
    edit(s1, "txtSelectSound(7)", 175, 63, 305, 19);
    button(s1, "cmdSelectSound(7)", "...", 482, 62, 29, 22);
    radio(s1, "Option2(1)",
          "運賃データ(*.hy3)"
          "の特定の列のデータから判断して、以下の指定したサウンドを鳴らす（指定した列"
          "のデータの内容が1～3以外の場合はサウンドは鳴りません）",
          11, 85, 489, 30);
    auto* l12 = label(s1, "Label1(2)", "", 11, 120, 88, 65);
    // Its sentence reads around Combo1: the first words above the list, "列目"
    // right of it, the rest below.
    l12->setText(u("運賃データの\n\n　　　　　　列目\n\nのデータが、"));
    l12->setWordWrap(false);
    combo(s1, "Combo1", 16, 141, 56, 20);
    label(s1, "Label1(3)", "「1」の場合", 107, 121, 58, 18);
    edit(s1, "txtSelectSound(8)", 167, 118, 309, 19);
    button(s1, "cmdSelectSound(8)", "...", 479, 117, 29, 22);
    label(s1, "Label1(4)", "「2」の場合", 107, 146, 57, 18);
    edit(s1, "txtSelectSound(9)", 167, 143, 309, 19);
    button(s1, "cmdSelectSound(9)", "...", 479, 143, 29, 22);
    label(s1, "Label1(5)", "「3」の場合", 107, 170, 59, 18);
    edit(s1, "txtSelectSound(10)", 168, 168, 308, 19);
    button(s1, "cmdSelectSound(10)", "...", 479, 168, 29, 22);
    auto* f9 = frame(s0, "Frame9", "再生方法", 17, 16, 486, 48);
    radio(f9, "Option7(0)", "同期再生(サウンドが完全に再生された後で放送開始)", 13, 15, 240, 27);
    radio(f9, "Option7(1)", "非同期再生(サウンドを再生しながら放送開始)", 267, 15, 209, 28);
    radio(s0, "Option2(2)", "常に右記のサウンドを鳴らす", 8, 73, 168, 14);
    edit(s0, "txtSelectSound(3)", 172, 68, 305, 19);
    button(s0, "cmdSelectSound(3)", "...", 479, 67, 29, 22);
    radio(s0, "Option2(3)",
          "放送データ(*.Tp.csv)"
          "内のフラグから判断して、以下の指定したサウンドを鳴らす（フラグの内容が1～3"
          "以外の場合はサウンドは鳴りません）",
          8, 93, 494, 25);
    label(s0, "Label1(9)", "「1」の場合", 7, 127, 61, 18);
    edit(s0, "txtSelectSound(4)", 67, 123, 409, 19);
    button(s0, "cmdSelectSound(4)", "...", 479, 120, 29, 22);
    label(s0, "Label1(10)", "「2」の場合", 7, 149, 57, 18);
    edit(s0, "txtSelectSound(5)", 67, 145, 409, 19);
    button(s0, "cmdSelectSound(5)", "...", 479, 143, 29, 22);
    label(s0, "Label1(11)", "「3」の場合", 7, 171, 59, 18);
    edit(s0, "txtSelectSound(6)", 67, 168, 409, 19);
    button(s0, "cmdSelectSound(6)", "...", 479, 166, 29, 22);
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}) {
        auto* b = findChild<QPushButton*>(QStringLiteral("cmdSelectSound(%1)").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { logic_.cmdSelectSound_Click(i); });
    }

    // Page 5: ticket preview.
    p = Frame1_[5];
    check(p, "chkUseSeiriPrev", "整理券プレビュー機能を使用する", 22, 15, 214, 19);
    Frame10_ = frame(p, "Frame10", "整理券プラグイン設定", 10, 36, 516, 176);
    label(Frame10_, "Label2",
          "整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）：", 14,
          18, 423, 14);
    edit(Frame10_, "txtSeiriPlgDir", 15, 31, 415, 20);
    auto* c1 = button(Frame10_, "Command1", "...", 431, 31, 35, 20);
    connect(c1, &QPushButton::clicked, this, [this] { logic_.Command1_Click(); });
    // A cross: the symbol font's "r" is the close glyph; drawn here as its
    // Unicode twin so that no symbol font is needed.
    auto* c11 = button(Frame10_, "Command11", "✕", 469, 31, 35, 20);
    c11->setProperty("caption", QStringLiteral("r"));
    connect(c11, &QPushButton::clicked, this, [this] { logic_.Command11_Click(); });
    label(Frame10_, "Label11", "上記プラグインのプロパティ：", 13, 54, 182, 14);
    List1_ = place(new QListWidget(Frame10_), "List1", 6, 68, 301, 100);
    label(Frame10_, "Label13", "上記プラグインの特記事項：", 311, 54, 188, 14);
    txtPlginComment_ = place(new QPlainTextEdit(Frame10_), "txtPlginComment", 311, 67, 197, 101);
    txtPlginComment_->setReadOnly(true);
    txtPlginComment_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette cp = txtPlginComment_->palette();
    cp.setColor(QPalette::Base, QColor(192, 192, 192));
    txtPlginComment_->setPalette(cp);
    Frame7_ =
        frame(p, "Frame7", "日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）",
              10, 219, 516, 109);
    radio(Frame7_, "Option4(0)", "システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）",
          16, 16, 390, 16);
    radio(Frame7_, "Option4(1)", "システムの日付を使用（系統設定した時点の日付を保持）", 16, 37,
          377, 16);
    label(
        Frame7_, "Label14",
        "系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで整理券の日付変更"
        "を行いません。",
        36, 54, 463, 25);
    radio(Frame7_, "Option4(2)", "右記の日付に固定", 16, 85, 149 - 16, 16);
    auto* l10 = label(Frame7_, "Label10", "", 149, 84, 89, 19);
    l10->setFrameShape(QFrame::Box);
    l10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* c7 = button(Frame7_, "Command7", "日付選択...", 242, 83, 78, 21);
    connect(c7, &QPushButton::clicked, this, [this] { logic_.Command7_Click(); });

    // Folder buttons of page 0 and colour buttons.
    for (int i = 0; i < 2; ++i) {
        connect(findChild<QPushButton*>(QStringLiteral("Command3(%1)").arg(i)),
                &QPushButton::clicked, this, [this, i] { logic_.Command3_Click(i); });
        connect(findChild<QPushButton*>(QStringLiteral("Command10(%1)").arg(i)),
                &QPushButton::clicked, this, [this, i] { logic_.Command10_Click(i); });
    }
    for (int i = 0; i < 3; ++i) {
        connect(findChild<QPushButton*>(QStringLiteral("Command5(%1)").arg(i)),
                &QPushButton::clicked, this, [this, i] { logic_.Command5_Click(i); });
        connect(findChild<QPushButton*>(QStringLiteral("Command8(%1)").arg(i)),
                &QPushButton::clicked, this, [this, i] { logic_.Command8_Click(i); });
        connect(findChild<QPushButton*>(QStringLiteral("Command9(%1)").arg(i)),
                &QPushButton::clicked, this, [this, i] { logic_.Command9_Click(i); });
    }
    for (const char* name : {"Combo4(0)", "Combo4(1)", "Combo4(2)", "Combo4(3)"})
        findChild<QComboBox*>(u(name))->addItems(numbers(40));
    for (const char* name : {"Combo4(4)", "Combo1"})
        findChild<QComboBox*>(u(name))->addItems(numbers(150));
    // Every combo box stands above the check box whose text runs around it.
    for (auto* c : findChildren<QComboBox*>())
        c->raise();
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty())
            fitCaption(w);
}

void frmOption::bindOptions() {
    // One binding per kind, each widget found by its option's control name.
    for (const OptionDef& d : optionCatalogue()) {
        QWidget* w = control(u(d.name));
        Q_ASSERT_X(w, "frmOption", d.name);
        bound_[static_cast<size_t>(d.id)] = w;
        const OptId id = d.id;
        switch (d.kind) {
        case OptKind::Check:
            connect(static_cast<QCheckBox*>(w), &QCheckBox::toggled, this,
                    [this, id](bool on) { logic_.set(id, on ? 1 : 0); });
            break;
        case OptKind::Choice:
            connect(static_cast<QRadioButton*>(w), &QRadioButton::clicked, this, [this, id] {
                logic_.set(id, -1);
                refreshValue(id); // a click on the selected member keeps it selected
            });
            break;
        case OptKind::ListPos:
            connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, this,
                    [this, id](int i) { logic_.set(id, i); });
            break;
        case OptKind::Text:
            if (auto* e = qobject_cast<QLineEdit*>(w))
                connect(e, &QLineEdit::textEdited, this,
                        [this, id](const QString& t) { logic_.setText(id, t); });
            break;
        case OptKind::Colour:
            break; // clicks go to the chooser, see build()
        }
    }
}

void frmOption::refreshValue(OptId id) {
    QWidget* w = bound_[static_cast<size_t>(id)];
    const OptionDef& d = optionDef(id);
    const OptionValues& v = logic_.values();
    QSignalBlocker block(w);
    switch (d.kind) {
    case OptKind::Check:
        static_cast<QCheckBox*>(w)->setChecked(v.isChecked(id));
        break;
    case OptKind::Choice:
        // Every member of the group, since selecting one clears the others.
        for (const OptionDef& o : optionCatalogue())
            if (o.kind == OptKind::Choice && o.group == d.group) {
                auto* r = static_cast<QRadioButton*>(bound_[static_cast<size_t>(o.id)]);
                QSignalBlocker b(r);
                r->setChecked(v.isSelected(o.id));
            }
        break;
    case OptKind::ListPos:
        static_cast<QComboBox*>(w)->setCurrentIndex(v.number(id));
        break;
    case OptKind::Text:
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->text() != v.text(id))
                e->setText(v.text(id));
        } else {
            static_cast<QLabel*>(w)->setText(v.text(id));
        }
        break;
    case OptKind::Colour:
        setFace(static_cast<QPushButton*>(w), v.colour(id));
        break;
    }
}

void frmOption::refreshState() {
    for (int i = 0; i < 6; ++i) {
        Option1_[static_cast<size_t>(i)]->setChecked(i == logic_.page());
        Frame1_[static_cast<size_t>(i)]->setVisible(i == logic_.page());
    }
    for (int i = 0; i < 2; ++i) {
        Option5_[static_cast<size_t>(i)]->setChecked(i == logic_.soundSubPage());
        Frame2_[static_cast<size_t>(i)]->setVisible(i == logic_.soundSubPage());
    }
    Frame3_->setEnabled(logic_.frame3Enabled());
    static const char* const kCombo4[5] = {"Combo4(0)", "Combo4(1)", "Combo4(2)", "Combo4(3)",
                                           "Combo4(4)"};
    for (int i = 0; i < 5; ++i)
        control(u(kCombo4[i]))->setEnabled(logic_.combo4Enabled(i));
    control(QStringLiteral("Check3(4)"))->setEnabled(logic_.check3_4Enabled());
    for (QGroupBox* f : Frame6_) {
        f->setEnabled(logic_.panelFramesShown());
        f->setVisible(logic_.panelFramesShown());
    }
    for (QGroupBox* f : {Frame10_, Frame7_}) {
        f->setEnabled(logic_.ticketFramesShown());
        f->setVisible(logic_.ticketFramesShown());
    }
    if (previewColours)
        previewColours(logic_.previewColours());
    if (List1_->count() != logic_.pluginProperties().size() || [&] {
            for (int i = 0; i < List1_->count(); ++i)
                if (List1_->item(i)->text() != logic_.pluginProperties()[i])
                    return true;
            return false;
        }()) {
        List1_->clear();
        List1_->addItems(logic_.pluginProperties());
    }
    if (txtPlginComment_->toPlainText() != logic_.pluginComment())
        txtPlginComment_->setPlainText(logic_.pluginComment());
}

void frmOption::refreshAll() {
    for (const OptionDef& d : optionCatalogue())
        refreshValue(d.id);
    refreshState();
}

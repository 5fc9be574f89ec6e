// The backlight: the picture and label colour each mode takes, the user
// panel's failures with their message, the loader against hostile files, and
// the main window's picture by pixels.
#include "backlight/Backlight.h"
#include "backlight/PanelImageLoader.h"
#include "display/DisplayOptionTargets.h"
#include "display/Form1.h"
#include "support/RecordingPrompter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Notes each call as a short text in the order it came, so that a test can check both what was
// shown and that nothing else was.
struct RecordingView : PanelPictureView {
    QStringList calls;
    QImage shown;
    void showBuiltIn(int mode) override { calls << QStringLiteral("builtin %1").arg(mode); }
    void showPicture(const QImage& p) override {
        shown = p;
        calls << QStringLiteral("picture %1x%2").arg(p.width()).arg(p.height());
    }
    void setLabelColour(ColorRef c) override {
        // Six hexadecimal digits, padded with zeros: 0x00112233 becomes "112233".
        calls << QStringLiteral("colour %1").arg(c, 6, 16, QLatin1Char('0'));
    }
};

// `backlight` is built from the three members above it, so they must stay declared before it. Each
// test makes its own rig, and the folder goes with it.
struct Rig {
    OptionValues options{QDate(2008, 3, 2)};
    RecordingView view;
    RecordingPrompter prompter;
    Backlight backlight{options, view, prompter};
    QTemporaryDir dir;

    // A second call with the same name replaces the content, which the tests use to change a file
    // between two clicks.
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The format is named outright and not taken from the file's ending, so the two may differ.
    QString picture(const char* name, QSize size, QColor colour, const char* format) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // "個別に設定する" with the user panel chosen for ON1 and its path.
    void userPanelOn1(const QString& path) {
        options.select(OptId::Option3_1);
        options.select(OptId::Option3_2);
        options.setText(OptId::txtSelectPanel_1, path);
    }
};

// A BMP header claiming width × height pixels of 24 bits, with no pixels.
QByteArray bmpHeader(qint32 width, qint32 height) {
    // 54 bytes are the 14 of the file header and the 40 of the picture header. What is not set
    // below stays zero, which for the compression field means none.
    QByteArray b(54, '\0');
    // BMP numbers are stored low byte first: a width of 624, or 0x270, becomes 70 02 00 00.
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    // The size the file would have with its pixels. The product is taken unsigned because 30000 ×
    // 30000 × 3 is 2,700,000,000, too much for a signed 32-bit number.
    put32(2, 54 + quint32(width) * quint32(height) * 3);
    // The pixels would begin right after the two headers, which is exactly where the returned
    // bytes end.
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    b[26] = 1;
    b[28] = 24;
    return b;
}

} // namespace

TEST(Backlight, AutomaticAssignmentShowsTheBuiltInPanelOfTheMode) {
    Rig rig;
    // Every byte of the colour is different, so a swapped channel would show in the recorded text.
    rig.options.setNumber(OptId::Command5_2, 0x00112233);
    // The user panel chosen for ON2 does not count while the assignment is automatic.
    rig.options.select(OptId::Option3_5);
    rig.options.setText(OptId::txtSelectPanel_2, rig.picture("p.bmp", {10, 10}, Qt::red, "BMP"));
    rig.backlight.Option4_Click(2);
    EXPECT_EQ(rig.view.calls,
              (QStringList{QStringLiteral("builtin 2"), QStringLiteral("colour 112233")}));
    // Individual setting with the mode's built-in choice.
    rig.options.select(OptId::Option3_1);
    rig.view.calls.clear();
    // Mode 0 keeps its built-in panel under individual setting too, and its label colour is the
    // untouched default, white.
    rig.backlight.Option4_Click(0);
    EXPECT_EQ(rig.view.calls,
              (QStringList{QStringLiteral("builtin 0"), QStringLiteral("colour ffffff")}));
    EXPECT_TRUE(rig.prompter.shown.empty());
}

TEST(Backlight, UserPanelIsReadAnewAtEveryClick) {
    Rig rig;
    const QString path = rig.picture("panel.bmp", {624, 341}, Qt::blue, "BMP");
    rig.userPanelOn1(path);
    rig.backlight.Option4_Click(1);
    EXPECT_EQ(rig.view.calls,
              (QStringList{QStringLiteral("picture 624x341"), QStringLiteral("colour c0ffc0")}));
    EXPECT_EQ(QColor(rig.view.shown.pixel(0, 0)), QColor(Qt::blue));
    // Replaced on disk by a PNG under the same name: the next click shows it.
    QImage next(30, 20, QImage::Format_RGB32);
    next.fill(Qt::green);
    // Still named .bmp but now a PNG, so the loader has to go by the content and not by the
    // ending.
    ASSERT_TRUE(next.save(path, "PNG"));
    rig.backlight.Option4_Click(1);
    // The first click left entries 0 and 1, the picture and the colour, so entry 2 is the picture
    // of the second click.
    EXPECT_EQ(rig.view.calls.at(2), QStringLiteral("picture 30x20"));
}

TEST(Backlight, MissingUserPanelChangesNothingButTheColourAndSaysNothing) {
    Rig rig;
    rig.userPanelOn1(rig.dir.filePath(QStringLiteral("gone.bmp")));
    rig.backlight.Option4_Click(1);
    // No picture call of either kind: the panel on show stays, and only the labels change.
    EXPECT_EQ(rig.view.calls, (QStringList{QStringLiteral("colour c0ffc0")}));
    EXPECT_TRUE(rig.prompter.shown.empty());
    // An empty path and a link to nothing name no file either.
    rig.userPanelOn1(QString());
    rig.backlight.Option4_Click(1);
    const QString dangling = rig.dir.filePath(QStringLiteral("dangling.bmp"));
    // The link exists but its target does not. It has to count as a missing file, unlike the link
    // to itself in the next test.
    ASSERT_EQ(::symlink("nowhere.bmp", QFile::encodeName(dangling).constData()), 0);
    rig.userPanelOn1(dangling);
    rig.backlight.Option4_Click(1);
    EXPECT_TRUE(rig.prompter.shown.empty());
}

// Something that is there but no file is told, as any other failure is.
TEST(Backlight, FolderOrLinkLoopIsToldAsAPlaceThatIsNotAFile) {
    Rig rig;
    const QString loop = rig.dir.filePath(QStringLiteral("loop.bmp"));
    // A link that names itself can never be resolved. The system reports that as an error of its
    // own, not as a missing file.
    ASSERT_EQ(::symlink("loop.bmp", QFile::encodeName(loop).constData()), 0);
    for (const QString& path : {rig.dir.path(), loop}) {
        // Cleared for each path, so that the count of one below belongs to this path alone.
        rig.prompter.shown.clear();
        rig.userPanelOn1(path);
        rig.backlight.Option4_Click(1);
        // Ends the turn of the event loop, so that the limit of one message per turn cannot affect
        // the next path.
        QCoreApplication::processEvents();
        ASSERT_EQ(rig.prompter.shown.size(), 1u) << path.toStdString();
        EXPECT_TRUE(rig.prompter.shown[0].text.contains(QStringLiteral("エラーコード：76")))
            << rig.prompter.shown[0].text.toStdString();
    }
}

// Loading the settings applies the backlight twice; a broken picture is told
// once for that, and again at the next click or when the file has changed.
TEST(Backlight, BrokenPictureIsToldOncePerTurnOfTheEventLoop) {
    Rig rig;
    const QString path = rig.file("broken.bmp", "not a picture");
    rig.userPanelOn1(path);
    rig.backlight.Option4_Click(1);
    rig.backlight.Option4_Click(1);
    EXPECT_EQ(rig.prompter.shown.size(), 1u);
    // The new text also has another length, so the file differs in size even if both writes get
    // the same time stamp.
    rig.file("broken.bmp", "not a picture either, and longer");
    rig.backlight.Option4_Click(1);
    EXPECT_EQ(rig.prompter.shown.size(), 2u) << "the file changed";
    // The file stays as it is from here on. Only the finished turn of the event loop makes the
    // next click tell the failure again.
    QCoreApplication::processEvents();
    rig.backlight.Option4_Click(1);
    EXPECT_EQ(rig.prompter.shown.size(), 3u) << "a later click";
}

TEST(Backlight, TextFileNamedBmpGives481AndTheLabelsStillTakeTheColour) {
    Rig rig;
    rig.userPanelOn1(rig.file("notes.bmp", "this is not a picture\r\n"));
    rig.backlight.Option4_Click(1);
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    const auto& m = rig.prompter.shown[0];
    EXPECT_EQ(m.title, QStringLiteral("エラー"));
    EXPECT_EQ(m.icon, Prompter::Icon::Critical);
    EXPECT_EQ(m.buttons, Prompter::Buttons::Ok);
    EXPECT_EQ(m.text,
              QStringLiteral("エラーです。\r\n\r\nエラーコード：481　指定した画像の内容が不正です。"
                             "この部分では扱えません。"));
    // The failed picture leaves the view alone, with neither a picture nor a built-in panel shown,
    // yet the colour is still set.
    EXPECT_EQ(rig.view.calls, (QStringList{QStringLiteral("colour c0ffc0")}));
}

TEST(Backlight, FailureTextsByCode) {
    const QString head = QStringLiteral("エラーです。\r\n\r\nエラーコード：");
    const QString internal = QStringLiteral(
        "　内部的なエラーです。ほしなみ舎へ報告してください。エラー場所：frmCtl.Option4_Click()");
    const QString notFound =
        QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
    const QString device = QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
    // Each code with the text expected after its number. Several codes share one text, and 5 has
    // none, so its message ends with the number itself.
    const std::pair<int, QString> cases[] = {
        {7, QStringLiteral("　画像が大きすぎます。この部分では扱えません。")},
        {28, internal},
        {51, internal},
        {53, notFound},
        {75, notFound},
        {76, notFound},
        {57, device},
        {68, device},
        {5, QString()},
    };
    for (const auto& [code, tail] : cases)
        EXPECT_EQ(backlightFailureText(code), head + QString::number(code) + tail) << code;
}

TEST(PanelImageLoader, HostileFilesGiveTheirCodesWithoutBlockingOrAllocating) {
    Rig rig;
    QByteArray truncatedPng;
    {
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(Qt::red);
        QBuffer buf(&truncatedPng);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        // The signature and the header survive the cut, so the loss shows only when the pixel data
        // is read.
        truncatedPng.truncate(truncatedPng.size() / 2);
    }
    // A PNG whose header claims 30000 × 30000 pixels.
    const QByteArray hugePng =
        QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200007530000075300802000000e9456fed"
                            "0000000049444154"
                            "35af061e"
                            "0000000049454e44ae426082");
    const QString fifo = rig.dir.filePath(QStringLiteral("pipe.bmp"));
    // Opening a FIFO for reading normally waits until somebody writes to it. The loader has to
    // notice the kind of file first, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = rig.dir.filePath(QStringLiteral("big.bmp"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the cap, so that a limit wrong by a single byte is noticed.
        ASSERT_TRUE(f.resize(PanelImageLoader::kMaxFileBytes + 1)); // sparse
    }
    // The codes tell the failures apart: 53 for nothing there, 76 for a bad place, 75 for a FIFO,
    // 7 for too large and 481 for content that is no picture. The 8000 × 8000 header is only 54
    // bytes long but would need 256,000,000 bytes at four to a pixel, so the claimed size has to
    // be judged before memory is taken.
    const struct {
        const char* name;
        QString path;
        int code;
    } cases[] = {
        {"missing", rig.dir.filePath(QStringLiteral("gone.bmp")), 53},
        {"folder", rig.dir.path(), 76},
        {"through a file", rig.file("plain.txt", "x") + QStringLiteral("/p.bmp"), 76},
        {"fifo", fifo, 75},
        {"larger than the cap", big, 7},
        {"bmp claiming 8000 x 8000", rig.file("large.bmp", bmpHeader(8000, 8000)), 7},
        // Qt's BMP reader itself refuses a header this large.
        {"bmp claiming 30000 x 30000", rig.file("huge.bmp", bmpHeader(30000, 30000)), 481},
        {"png claiming 30000 x 30000", rig.file("huge.png", hugePng), 7},
        {"bmp header lying about its pixels", rig.file("short.bmp", bmpHeader(624, 341)), 481},
        {"empty", rig.file("empty.bmp", {}), 481},
        {"text", rig.file("text.jpg", "GIF89a but not really"), 481},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanelImageLoader::load(c.path).code, c.code) << c.name;
    EXPECT_EQ(PanelImageLoader::load(rig.file("cut.png", truncatedPng)).code, 481);
}

// A picture whose data ends early is no picture: the panel would otherwise
// show whatever the missing rows were left holding.
TEST(PanelImageLoader, PictureCutShortIsNotAPicture) {
    Rig rig;
    QImage img(624, 341, QImage::Format_RGB32);
    // A varied pattern keeps the compressed files large. A plain colour could shrink a PNG below
    // 5000 bytes, and the cut at 5000 would then leave the file whole.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    for (const char* format : {"BMP", "PNG", "JPG"}) {
        QByteArray whole;
        QBuffer buf(&whole);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(img.save(&buf, format)) << format;
        const QString name = QStringLiteral("whole.") + QString::fromLatin1(format).toLower();
        // The uncut file must load first. Otherwise a 481 below could come from the format and not
        // from the cut.
        ASSERT_EQ(PanelImageLoader::load(rig.file(name.toLatin1().constData(), whole)).code, 0)
            << format;
        // The cuts run from little more than the headers up to half the file, so the data ends at
        // different stages of decoding.
        for (qsizetype cut : {qsizetype(200), qsizetype(5000), whole.size() / 2}) {
            const PanelImageLoad l = PanelImageLoader::load(rig.file("cut", whole.left(cut)));
            EXPECT_EQ(l.code, 481) << format << " cut at " << cut << " of " << whole.size();
            // A failed load hands back no image at all, so a caller cannot show the rows that did
            // arrive.
            EXPECT_TRUE(l.image.isNull());
        }
    }
}

TEST(DisplayPanelView, PanelsAreDrawnUnscaledFromTheTopLeft) {
    Form1 form;
    DisplayPanelView view(form.display());
    // The two other holders carry the built-in panel too.
    EXPECT_EQ(form.state().panels[1], form.state().panels[0]);
    EXPECT_EQ(form.state().panels[2], form.state().panels[0]);
    // Has to be checked before the first `showPicture()`, which replaces the picture.
    EXPECT_EQ(form.state().picture, form.state().panels[0]);
    const QSize client = form.size();

    // Larger than the window: cut at the right and bottom.
    QImage large(client.width() + 50, client.height() + 40, QImage::Format_RGB32);
    large.fill(Qt::blue);
    // Marks the last pixel that fits in the window. It lands in the window's corner only if the
    // picture is neither scaled nor moved; centring, for example, would shift it by 25 and 20
    // pixels.
    large.setPixel(client.width() - 1, client.height() - 1, qRgb(255, 0, 0));
    view.showPicture(large);
    QImage shot = form.grab().toImage();
    // A larger picture must not make the window grow.
    EXPECT_EQ(shot.size(), client);
    // Pixels away from the cells and labels that lie on top of the picture.
    EXPECT_EQ(QColor(shot.pixel(client.width() - 1, client.height() - 1)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(1, client.height() - 2)), QColor(Qt::blue));

    // Smaller: the rest is the window's grey.
    QImage small(100, 60, QImage::Format_RGB32);
    small.fill(Qt::blue);
    view.showPicture(small);
    shot = form.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(Qt::blue));
    // The last pixel of the 100 × 60 picture. Together with the checks at column 100 and row 60
    // below, it fixes the edge exactly.
    EXPECT_EQ(QColor(shot.pixel(99, 59)), QColor(Qt::blue));
    // Taken from the palette, so the test holds under any colour scheme.
    const QColor grey = form.palette().color(QPalette::Window);
    // The large picture was blue here, so this also shows that the smaller one leaves nothing of
    // it behind.
    EXPECT_EQ(QColor(shot.pixel(client.width() - 2, client.height() - 2)), grey);
    EXPECT_EQ(QColor(shot.pixel(100, 2)), grey);
    EXPECT_EQ(QColor(shot.pixel(2, 60)), grey);

    view.setLabelColour(RGB(192, 255, 192));
    EXPECT_EQ(form.state().labels.colour, QColor(192, 255, 192));
}

#include "backlight/Backlight.h"

#include "backlight/PanelImageLoader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <sys/stat.h>

#include <array>

namespace {

struct ModeOptions {
    OptId colour;
    OptId userPanel; // the mode's "ユーザーパネル" choice
    OptId path;
};

constexpr std::array<ModeOptions, 3> kModes{{
    {OptId::Command5_0, OptId::Option3_6, OptId::txtSelectPanel_0},
    {OptId::Command5_1, OptId::Option3_2, OptId::txtSelectPanel_1},
    {OptId::Command5_2, OptId::Option3_5, OptId::txtSelectPanel_2},
}};

} // namespace

bool NothingAt(const QString& path) {
    if (path.isEmpty())
        return true;
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
}

namespace {

// The file as it stands: a changed file is told anew.
QString signature(const QString& path, int code) {
    const QFileInfo info(path);
    return QStringLiteral("%1\n%2\n%3\n%4")
        .arg(path)
        .arg(code)
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

QString backlightFailureText(int code) {
    QString text = QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(code);
    switch (code) {
    case 7:
        // The loader's 7 is a picture over its size cap, not a fault of ours.
        text += QStringLiteral("　画像が大きすぎます。この部分では扱えません。");
        break;
    case 28:
    case 51:
        text += QStringLiteral("　内部的なエラーです。ほしなみ舎へ報告してください。エラー場所："
                               "frmCtl.Option4_Click()");
        break;
    case 53:
    case 75:
    case 76:
        text += QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
        break;
    case 57:
    case 68:
        text += QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
        break;
    case 481:
        text += QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
        break;
    default:
        break;
    }
    return text;
}

void Backlight::Option4_Click(int mode) {
    if (mode < 0 || mode > 2)
        return;
    const ModeOptions& m = kModes.at(static_cast<std::size_t>(mode));
    const ColorRef colour = options_.colour(m.colour);
    if (options_.isSelected(OptId::Option3_1) && options_.isSelected(m.userPanel)) {
        const QString path = options_.text(m.path);
        if (!NothingAt(path)) {
            const PanelImageLoad loaded = PanelImageLoader::load(path);
            if (loaded.code == 0) {
                view_.showPicture(loaded.image);
            } else if (const QString sig = signature(path, loaded.code); sig != told_) {
                told_ = sig;
                prompter_.ask(QStringLiteral("エラー"), backlightFailureText(loaded.code),
                              Prompter::Buttons::Ok, Prompter::Icon::Critical);
                // Posted after the box is gone: its own event loop must not
                // end the turn that applies the settings.
                QTimer::singleShot(0, &turn_, [this] { told_.clear(); });
            }
        }
    } else {
        view_.showBuiltIn(mode);
    }
    // The labels take the mode's colour even after a failure.
    view_.setLabelColour(colour);
}

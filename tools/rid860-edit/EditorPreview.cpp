// The fare display beside the grid: the display without a window, as the
// program draws it, at the selected stop.
#include "EditorWindow.h"

#include "FittedLabels.h"

#include "rid860-shot/HeadlessDisplay.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace edit {

QWidget* EditorWindow::buildPreview() {
    // Drawn smaller where the window has no room for its 624 pixels.
    display_ = new FittedPicture;
    display_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lateNight_ = new QCheckBox(QStringLiteral("深夜運賃(&L)"));
    connect(lateNight_, &QCheckBox::toggled, this, [this] { showStop(); });

    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("表示器")));
    layout->addWidget(display_);
    layout->addWidget(lateNight_);
    return panel;
}

void EditorWindow::chooseSettings() {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("表示の設定ファイル"), settingsPath_,
                                     QStringLiteral("設定ファイル (*.in4);;すべてのファイル (*)"));
    if (path.isEmpty())
        return;
    auto display = std::make_unique<HeadlessDisplay>(path);
    // A file that does not load would show the display half set: the one
    // in use stays, and the user hears why.
    if (const auto& why = display->settingsFailure()) {
        QString text = *why;
        QMessageBox::warning(
            this, QStringLiteral("表示の設定ファイル"),
            QStringLiteral("%1 を読み込めません。表示はそのままです。\n%2")
                .arg(path, text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
        return;
    }
    settingsPath_ = path;
    preview_ = std::move(display);
    showChimes();
    showStop();
}

HeadlessDisplay& EditorWindow::preview() {
    if (!preview_)
        preview_ = std::make_unique<HeadlessDisplay>(settingsPath_);
    return *preview_;
}

void EditorWindow::showStop() {
    const int row = currentRow();
    if (row < 0 || row >= model_.rowCount()) {
        display_->clear();
        return;
    }
    HeadlessDisplay& p = preview();
    p.panel().SetLateNight(lateNight_->isChecked());
    if (auto why = p.setRoute(model_.fileBytes(), RouteTextOfFile(path_))) {
        display_->setText(*why);
        return;
    }
    p.showStop(row + 1);
    p.holdAtStart();
    display_->setPixmap(QPixmap::fromImage(p.image()));
    showReading();
}

QImage EditorWindow::displayImage() const {
    return display_->pixmap().toImage();
}

} // namespace edit

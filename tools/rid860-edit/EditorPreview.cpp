// The fare display beside the grid: the program's own windows, built once,
// never shown, drawn at the selected stop.
#include "EditorWindow.h"

#include "app/Program.h"
#include "rid860-shot/RouteShot.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace edit {

QWidget* EditorWindow::buildPreview() {
    display_ = new QLabel;
    display_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    display_->setMinimumWidth(320);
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
    settingsPath_ = path;
    program_.reset();
    showStop();
}

Program& EditorWindow::display() {
    if (!program_) {
        program_ = std::make_unique<Program>(QStringLiteral("rid860"), settingsPath_);
        // The program's windows are drawn here, never shown on the screen,
        // and the editor ends when its own window closes.
        for (QWidget* w : {static_cast<QWidget*>(&program_->mainWindow()),
                           static_cast<QWidget*>(&program_->controlPanel())}) {
            w->setAttribute(Qt::WA_DontShowOnScreen);
            w->setAttribute(Qt::WA_QuitOnClose, false);
        }
        program_->start();
    }
    return *program_;
}

void EditorWindow::showStop() {
    const int row = currentRow();
    if (row < 0 || row >= model_.rowCount()) {
        display_->clear();
        return;
    }
    Program& p = display();
    p.controlPanel().Check2->setChecked(lateNight_->isChecked());
    int count = 0;
    if (auto why = PutRoute(p, model_.fileBytes(), RouteTextOfFile(path_), count)) {
        display_->setText(*why);
        return;
    }
    ShowStop(p, row + 1);
    display_->setPixmap(p.mainWindow().grab());
    showReading();
}

QImage EditorWindow::displayImage() const {
    return display_->pixmap().toImage();
}

} // namespace edit

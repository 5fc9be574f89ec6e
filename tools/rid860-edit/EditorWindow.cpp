// The editor's window: its parts laid out, the route opened, saved and left,
// the findings kept up to date. The menus and their commands, the display
// beside the grid and the readings panel have files of their own
// (EditorActions.cpp, EditorPreview.cpp, EditorReadings.cpp).
#include "EditorWindow.h"

#include "GtfsDialog.h"
#include "GtfsRoute.h"
#include "RouteFiles.h"
#include "RouteWords.h"
#include "app/Program.h"
#include "companion/ControlText.h"
#include "companion/FareCells.h"
#include "sound/KanaReader.h"
#include "sound/SpeechEngine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace edit {

namespace {

QString fileFilters() {
    return QStringLiteral("運賃データ (*.hy3);;CSV (*.csv);;すべてのファイル (*)");
}

} // namespace

EditorWindow::EditorWindow(QWidget* parent) : QMainWindow(parent) {
    grid_ = new RouteGrid;
    grid_->setModel(&model_);
    findings_ = new QListWidget;
    findings_->setAccessibleName(QStringLiteral("確認結果"));
    // One line each: the list is laid out without measuring every finding.
    findings_->setUniformItemSizes(true);

    auto* left = new QSplitter(Qt::Vertical);
    left->addWidget(grid_);
    left->addWidget(findings_);
    left->setStretchFactor(0, 4);
    left->setStretchFactor(1, 1);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(buildPreview());
    rightLayout->addWidget(buildReadingsPanel());
    rightLayout->addStretch();

    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    setCentralWidget(split);

    status_ = new QLabel;
    statusBar()->addWidget(status_, 1);

    lintOptions_.drawsDots = review::StopNameDotProbe();

    buildMenus();
    for (int c = gridColumnOf(kFareCells + 1); c < kGridColumns; ++c)
        grid_->setColumnHidden(c, true);
    grid_->setColumnWidth(kNameColumn,
                          grid_->fontMetrics().horizontalAdvance(QString(8, QChar(0x3042))) + 12);

    connect(&model_, &RouteModel::routeChanged, this, &EditorWindow::routeChanged);
    connect(&model_, &RouteModel::refused, this,
            [this](int, int, const QString& reason) { say(reason, true); });
    connect(&grid_->delegate(), &CellDelegate::checked, this,
            [this](const QString& reason) { say(reason, !reason.isEmpty()); });
    connect(&model_.undoStack(), &QUndoStack::cleanChanged, this, &EditorWindow::updateTitle);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showStop(); });
    connect(findings_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int row = item->data(Qt::UserRole).toInt();
        const int column = item->data(Qt::UserRole + 1).toInt();
        if (row < 0 || row >= model_.rowCount())
            return;
        if (column >= gridColumnOf(kFareCells + 1) && !wideColumns_->isChecked())
            wideColumns_->setChecked(true);
        grid_->setCurrentIndex(model_.index(row, std::max(column, 0)));
        grid_->setFocus();
    });
    connect(findings_, &QListWidget::itemClicked, findings_, &QListWidget::itemActivated);

    resize(1280, 800);
    split->setSizes({640, 640});
    newRoute();
}

EditorWindow::~EditorWindow() {
    // The voice plays on the display program's sound device: it goes first.
    voice_.reset();
}

int EditorWindow::currentRow() const {
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void EditorWindow::say(const QString& text, bool error) {
    status_->setStyleSheet(error ? QStringLiteral("color: #b00000;") : QString());
    status_->setText(text);
}

void EditorWindow::updateTitle() {
    const QString name = path_.isEmpty() ? QStringLiteral("新しい路線") : shownName(path_);
    setWindowTitle(QStringLiteral("%1[*] - rid860-edit").arg(name));
    setWindowModified(!model_.undoStack().isClean());
}

void EditorWindow::newRoute() {
    path_.clear();
    importedReadings_.clear();
    importedEnglish_.clear();
    importedAnnouncements_ = false;
    if (reader_)
        reader_->setRouteWords({});
    model_.reset({hy3::Record{}});
    updateTitle();
    grid_->setCurrentIndex(model_.index(0, kNameColumn));
}

bool EditorWindow::openFile(const QString& path) {
    QString why;
    auto records = openRoute(path, &why);
    if (records && records->size() > static_cast<size_t>(hy3::kMaxRecords)) {
        why = QStringLiteral("停留所が%1を越えています").arg(hy3::kMaxRecords);
        records.reset();
    }
    if (!records) {
        QMessageBox::warning(this, QStringLiteral("開けません"),
                             QStringLiteral("%1 を開けません: %2").arg(ShowControls(path), why));
        return false;
    }
    path_ = path;
    importedReadings_.clear();
    importedEnglish_.clear();
    importedAnnouncements_ = false;
    if (reader_)
        reader_->setRouteWords(KanaReader::readUserWords(routeWordsPathOf(path_)));
    model_.reset(std::move(*records));
    updateTitle();
    grid_->setCurrentIndex(model_.index(0, kNameColumn));
    say(QStringLiteral("%1 を開きました（停留所 %2）").arg(shownName(path)).arg(model_.rowCount()));
    return true;
}

void EditorWindow::importGtfs() {
    if (!mayLeave())
        return;
    GtfsDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString why;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto route = importGtfsRoute(dialog.feedPath(), dialog.request(), &why);
    QApplication::restoreOverrideCursor();
    if (!route) {
        QMessageBox::warning(
            this, QStringLiteral("取り込めません"),
            QStringLiteral("%1 から取り込めません: %2").arg(ShowControls(dialog.feedPath()), why));
        return;
    }
    route->announcements = dialog.announcements();
    openImported(std::move(*route));
}

void EditorWindow::openImported(ImportedRoute route) {
    // A new route, not yet saved anywhere: the title and the question before
    // leaving treat it as unsaved.
    newRoute();
    model_.replaceAll(std::move(route.records), QStringLiteral("GTFS-JPから取り込み"));
    importedReadings_ = std::move(route.readings);
    importedEnglish_ = std::move(route.englishNames);
    importedAnnouncements_ = route.announcements;
    grid_->setCurrentIndex(model_.index(0, kNameColumn));
    say(route.warnings.isEmpty()
            ? QStringLiteral("停留所 %1 を取り込みました").arg(model_.rowCount())
            : QStringLiteral("停留所 %1 を取り込みました。注意: %2")
                  .arg(model_.rowCount())
                  .arg(route.warnings.join(QStringLiteral(" / "))));
}

void EditorWindow::openDialog() {
    if (!mayLeave())
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("開く"), QString(), fileFilters());
    if (!path.isEmpty())
        openFile(path);
}

bool EditorWindow::save() {
    if (path_.isEmpty())
        return saveAs();
    // An open editor's value is part of what the user means to save.
    if (QWidget* editor = grid_->indexWidget(grid_->currentIndex()))
        editor->clearFocus();
    grid_->dropUntouchedStop();
    if (auto why = saveRoute(path_, model_.records())) {
        QMessageBox::warning(this, QStringLiteral("保存できません"),
                             QStringLiteral("%1 に保存できません: %2\n元のファイルはそのままです。")
                                 .arg(ShowControls(path_), *why));
        return false;
    }
    model_.undoStack().setClean();
    updateTitle();
    say(QStringLiteral("%1 に保存しました").arg(shownName(path_)));
    saveImportedReadings();
    return true;
}

bool EditorWindow::saveAs() {
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"), path_,
                                                fileFilters());
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".hy3");
    return saveAs(path);
}

bool EditorWindow::saveAs(const QString& path) {
    const QString old = path_;
    path_ = path;
    if (!save()) {
        path_ = old;
        updateTitle();
        return false;
    }
    if (reader_)
        reader_->setRouteWords(KanaReader::readUserWords(routeWordsPathOf(path_)));
    showReading();
    return true;
}

bool EditorWindow::mayLeave() {
    if (model_.undoStack().isClean())
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("保存の確認"),
                    QStringLiteral("%1 への変更を保存しますか？")
                        .arg(path_.isEmpty() ? QStringLiteral("新しい路線") : shownName(path_)),
                    QMessageBox::NoButton, this);
    QPushButton* saveButton = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(QStringLiteral("保存しない"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(saveButton);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == saveButton)
        return save();
    return box.clickedButton() == discard;
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (mayLeave())
        event->accept();
    else
        event->ignore();
}

void EditorWindow::routeChanged() {
    // A paste or an undo may change many records in one go: check once after it.
    if (checkPending_)
        return;
    checkPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (checkPending_)
            refreshNow();
    });
}

void EditorWindow::refreshNow() {
    checkPending_ = false;
    recheck();
    showStop();
}

void EditorWindow::recheck() {
    RouteChecks checks = checkRoute(model_.records(), lintOptions_);
    // The list is made anew only when what it says changed: most values typed
    // leave the findings as they were.
    const bool same =
        std::equal(checks.findings.begin(), checks.findings.end(), checks_.findings.begin(),
                   checks_.findings.end(), [](const CheckedFinding& a, const CheckedFinding& b) {
                       return a.text == b.text && a.row == b.row && a.column == b.column;
                   });
    checks_ = std::move(checks);
    model_.setMarks(checks_.marks);
    if (same)
        return;
    findings_->setUpdatesEnabled(false);
    findings_->clear();
    for (const CheckedFinding& f : checks_.findings) {
        auto* item = new QListWidgetItem(f.text, findings_);
        item->setData(Qt::UserRole, f.row);
        item->setData(Qt::UserRole + 1, f.column);
        if (f.finding.level == review::Level::Warning)
            item->setForeground(QColor(160, 64, 0));
    }
    findings_->setUpdatesEnabled(true);
}

} // namespace edit

// The editor's window: its parts laid out, the route opened, saved and left,
// the findings kept up to date. The menus and their commands, the display
// beside the grid and the readings panel have files of their own
// (EditorActions.cpp, EditorPreview.cpp, EditorReadings.cpp).
#include "EditorWindow.h"

#include "FareTableView.h"
#include "FindBar.h"
#include "GtfsDialog.h"
#include "GtfsRoute.h"
#include "ReadingsColumn.h"
#include "RouteFiles.h"
#include "RouteWords.h"
#include "TapePage.h"
#include "companion/ControlText.h"
#include "companion/FareCells.h"
#include "companion/UserFile.h"
#include "rid860-shot/HeadlessDisplay.h"
#include "sound/SndAPI.h"
#include "sound/SoundModuleFile.h"
#include "sound/SpeechEngine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace edit {

namespace {

QString fileFilters() {
    return QStringLiteral("運賃データ (*.hy3);;CSV (*.csv);;すべてのファイル (*)");
}

QList<EditorWindow*>& registry() {
    static QList<EditorWindow*> windows;
    return windows;
}

} // namespace

EditorWindow::EditorWindow(QWidget* parent)
    : QMainWindow(parent), fareTableModel_(model_), tapeModel_(model_.undoStack()),
      readings_(model_,
                [this](QString* error) { return sound().backend().makeNameReader(error); }) {
    registry().append(this);
    ask_ = [this](const QString& title, const QString& text, const QStringList& buttons) {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, this);
        QList<QAbstractButton*> added;
        for (const QString& b : buttons)
            added << box.addButton(b, added.isEmpty() ? QMessageBox::AcceptRole
                                                      : QMessageBox::RejectRole);
        box.exec();
        return static_cast<int>(added.indexOf(box.clickedButton()));
    };
    watch_ = new RouteFileWatch(this);
    connect(watch_, &RouteFileWatch::changed, this, &EditorWindow::fileChangedOnDisk);
    grid_ = new RouteGrid;
    grid_->setModel(&model_);
    readingsColumn_ = new ReadingsColumn(*grid_, readings_);
    fareTablePage_ = new FareTablePage(fareTableModel_);
    // The pages of the route, each a tab; another (announcements, say) is
    // one addPage away.
    pages_ = new QTabWidget;
    pages_->setDocumentMode(true);
    pages_->addTab(grid_, QStringLiteral("停留所と運賃"));
    pages_->addTab(fareTablePage_, QStringLiteral("運賃表"));
    buildTapePage();
    findBar_ = new FindBar;
    auto* sheets = new QWidget;
    auto* sheetsLayout = new QVBoxLayout(sheets);
    sheetsLayout->setContentsMargins(0, 0, 0, 0);
    sheetsLayout->setSpacing(0);
    sheetsLayout->addWidget(pages_, 1);
    sheetsLayout->addWidget(findBar_);
    findings_ = new QListWidget;
    findings_->setAccessibleName(QStringLiteral("確認結果"));
    // One line each: the list is laid out without measuring every finding.
    findings_->setUniformItemSizes(true);

    auto* left = new QSplitter(Qt::Vertical);
    left->addWidget(sheets);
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

    buildHistory();
    buildMenus();
    for (int c = gridColumnOf(kFareCells + 1); c < kGridColumns; ++c)
        grid_->setColumnHidden(c, true);

    connect(&model_, &RouteModel::routeChanged, this, &EditorWindow::routeChanged);
    connect(&model_, &RouteModel::refused, this,
            [this](int, int, const QString& reason) { say(reason, true); });
    for (CellDelegate* checks : {&grid_->delegate(), &fareTable().delegate(),
                                 static_cast<CellDelegate*>(&readingsColumn_->readingDelegate())})
        connect(checks, &CellDelegate::checked, this, [this](const QString& reason) {
            // Typing on clears what was said against a value, and only that.
            if (!reason.isEmpty() || statusIsError_)
                say(reason, !reason.isEmpty());
        });
    connect(&readings_, &ReadingsModel::refused, this,
            [this](int, const QString& reason) { say(reason, true); });
    connect(&readings_, &ReadingsModel::writeFailed, this,
            [this](const QString& reason) { say(reason, true); });
    connect(&readings_, &ReadingsModel::readingsChanged, this, &EditorWindow::showReading);
    connect(&readings_, &ReadingsModel::corrected, this,
            [this](const QString& what) { say(what); });
    // A cell of the fare table is a fare at its alighting stop: the display
    // and the grid follow it there.
    connect(fareTable().selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (const auto at = fareTable().placeOf(current.row(), current.column()))
                    grid_->setCurrentIndex(model_.index(at->row, at->column));
            });
    // Leaving the grid for another page leaves the stop Return added below
    // the last one, when nothing was typed in it, behind too.
    connect(pages_, &QTabWidget::currentChanged, this, [this] { grid_->dropUntouchedStop(); });
    connect(findBar_, &FindBar::findRequested, this, &EditorWindow::findNext);
    connect(findBar_, &FindBar::replaceRequested, this, &EditorWindow::replaceOne);
    connect(findBar_, &FindBar::replaceAllRequested, this, &EditorWindow::replaceAll);
    connect(findBar_, &FindBar::closed, this, [this] { sheet().setFocus(); });
    connect(&model_.undoStack(), &QUndoStack::cleanChanged, this, &EditorWindow::updateTitle);
    // A corrected reading, done or undone, leaves the route's file as it is.
    connect(&model_.undoStack(), &QUndoStack::indexChanged, this, &EditorWindow::updateTitle);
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

    // Within its screen, however small: a long route's names or readings
    // are shortened rather than widen it.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(std::min(1280, room.width() - 40), std::min(800, room.height() - 40));
    split->setSizes({width() / 2, width() / 2});
    newRoute();
    // The keys start in the grid, on stop 1's name.
    grid_->setFocus();
}

EditorWindow::~EditorWindow() {
    registry().removeAll(this);
    // The module tells the ends of plays to nobody once the window goes.
    if (sound_ && sound_->isOpen())
        sound_->backend().setEndListener(nullptr);
    chimes_.reset();
    // The voice plays on the sound module's device, and the reader is the
    // module's: both go before it.
    voice_.reset();
    readings_.dropReader();
}

QList<EditorWindow*> EditorWindow::windows() {
    return registry();
}

FareTableView& EditorWindow::fareTable() {
    return fareTablePage_->view();
}

int EditorWindow::addPage(QWidget* page, const QString& title) {
    return pages_->addTab(page, title);
}

bool EditorWindow::untouched() const {
    return path_.isEmpty() && model_.undoStack().count() == 0 && model_.rowCount() == 1 &&
           model_.records().front() == hy3::Record{};
}

void EditorWindow::newWindow() {
    auto* w = new EditorWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

EditorWindow* EditorWindow::openInWindow(const QString& path) {
    // By what the file is: a link to an open route, or a second name of it,
    // is that route.
    for (EditorWindow* w : windows())
        if (UserFile::sameFile(w->path(), path)) {
            w->raise();
            w->activateWindow();
            w->say(QStringLiteral("%1 はこのウィンドウで開いています")
                       .arg(QFileInfo(path).fileName()));
            return w;
        }
    if (untouched())
        return openFile(path) ? this : nullptr;
    auto* w = new EditorWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!w->openFile(path)) {
        w->close();
        return nullptr;
    }
    w->show();
    return w;
}

// Gives -1 when no cell is current; callers must test for it before using the row with the model.
int EditorWindow::currentRow() const {
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void EditorWindow::say(const QString& text, bool error) {
    status_->setStyleSheet(error ? QStringLiteral("color: #b00000;") : QString());
    status_->setText(text);
    statusIsError_ = error;
}

void EditorWindow::updateTitle() {
    const QString name = path_.isEmpty() ? QStringLiteral("新しい路線") : shownName(path_);
    setWindowTitle(QStringLiteral("%1[*] - rid860-edit").arg(name));
    setWindowModified(unsaved());
}

bool EditorWindow::unsaved() const {
    const QUndoStack& steps = model_.undoStack();
    if (steps.cleanIndex() < 0)
        return true;
    const int from = std::min(steps.cleanIndex(), steps.index());
    const int to = std::max(steps.cleanIndex(), steps.index());
    for (int i = from; i < to; ++i)
        if (!isReadingStep(steps.command(i)))
            return true;
    return false;
}

void EditorWindow::newRoute() {
    path_.clear();
    watch_->forget();
    importedReadings_.clear();
    importedEnglish_.clear();
    readings_.setWordsFile(QString());
    model_.reset({hy3::Record{}});
    loadTape();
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
    // What was read is what a save must find there still.
    watch_->follow(path_);
    importedReadings_.clear();
    importedEnglish_.clear();
    readings_.setWordsFile(routeWordsPathOf(path_));
    model_.reset(std::move(*records));
    loadTape();
    updateTitle();
    grid_->setCurrentIndex(model_.index(0, kNameColumn));
    say(QStringLiteral("%1 を開きました（停留所 %2）").arg(shownName(path)).arg(model_.rowCount()));
    return true;
}

void EditorWindow::importGtfs() {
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
    // A new route: here when this window holds nothing yet, else beside it.
    EditorWindow* w = this;
    if (!untouched()) {
        w = new EditorWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    route->announcements = dialog.announcements();
    w->openImported(std::move(*route));
}

void EditorWindow::openImported(ImportedRoute route) {
    // A new route, not yet saved anywhere: the title and the question before
    // leaving treat it as unsaved.
    newRoute();
    // The stops and, when asked for, their announcements: one step.
    model_.undoStack().beginMacro(QStringLiteral("GTFS-JPから取り込み"));
    model_.replaceAll(std::move(route.records), QStringLiteral("GTFS-JPから取り込み"));
    importedReadings_ = std::move(route.readings);
    importedEnglish_ = std::move(route.englishNames);
    routeToTape();
    if (route.announcements)
        makeTapeFromStops(false);
    model_.undoStack().endMacro();
    grid_->setCurrentIndex(model_.index(0, kNameColumn));
    say(route.warnings.isEmpty()
            ? QStringLiteral("停留所 %1 を取り込みました").arg(model_.rowCount())
            : QStringLiteral("停留所 %1 を取り込みました。注意: %2")
                  .arg(model_.rowCount())
                  .arg(route.warnings.join(QStringLiteral(" / "))));
}

void EditorWindow::openDialog() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("開く"), path_.isEmpty() ? QString() : QFileInfo(path_).path(),
        fileFilters());
    if (!path.isEmpty())
        openInWindow(path);
}

bool EditorWindow::save() {
    if (path_.isEmpty())
        return saveAs();
    // An open editor's value is part of what the user means to save.
    grid_->commitEditor();
    grid_->dropUntouchedStop();
    // Another editor (or anything else) may have written the file since it
    // was read: its change would be lost without a word.
    if (watch_->path() == path_ && watch_->changedOnDisk()) {
        const int choice = ask_(
            QStringLiteral("ファイルが他で変更されています"),
            QStringLiteral(
                "%1 は開いた後に他で変更されています。\n上書きすると、その変更は失われます。")
                .arg(shownName(path_)),
            {QStringLiteral("上書き"), QStringLiteral("読み直す"), QStringLiteral("キャンセル")});
        if (choice == 1)
            openFile(path_);
        if (choice != 0)
            return false;
    }
    const QString folder = QFileInfo(path_).absolutePath();
    const bool existed = QFileInfo::exists(path_);
    if (auto why = saveRoute(path_, model_.records())) {
        // Only what is true: a file that was never there, or has gone with
        // its folder, is not "left as it was".
        QString text = QStringLiteral("%1 に保存できません: %2").arg(ShowControls(path_), *why);
        if (!QFileInfo(folder).isDir())
            text = QStringLiteral("%1 に保存できません: フォルダー %2 がありません。\n"
                                  "編集中の路線はこのウィンドウに残っています。")
                       .arg(ShowControls(path_), ShowControls(folder));
        else if (existed && QFileInfo::exists(path_))
            text += QStringLiteral("\n元のファイルはそのままです。");
        ask_(QStringLiteral("保存できません"), text, {QStringLiteral("OK")});
        return false;
    }
    watch_->follow(path_);
    model_.undoStack().setClean();
    updateTitle();
    say(QStringLiteral("%1 に保存しました").arg(shownName(path_)));
    saveImportedReadings();
    saveTape();
    return true;
}

// Only asks for the name; an empty answer means the dialog was cancelled, and the route stays
// unsaved.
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
    // The files the route is read and shown with are not its file: saved
    // over them, they would be lost (and the new name's words file, or
    // announcements, could be the route itself).
    for (const QString& other : {routeWordsPathOf(path_), routeTapePathOf(path_), settingsPath_,
                                 routeWordsPathOf(path), routeTapePathOf(path)})
        if (UserFile::sameFile(path, other)) {
            ask_(QStringLiteral("保存できません"),
                 QStringLiteral(
                     "%1 は路線と一緒に使うファイル（%2）です。別の名前で保存してください。")
                     .arg(ShowControls(path), ShowControls(other)),
                 {QStringLiteral("OK")});
            return false;
        }
    const QString old = path_;
    path_ = path;
    if (!save()) {
        path_ = old;
        updateTitle();
        return false;
    }
    readings_.setWordsFile(routeWordsPathOf(path_));
    return true;
}

bool EditorWindow::mayLeave() {
    if (!unsaved())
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

void EditorWindow::fileChangedOnDisk() {
    if (unsaved()) {
        say(QStringLiteral("%1 が他で変更されました（保存するときに確かめます）")
                .arg(shownName(path_)),
            true);
        return;
    }
    if (ask_(QStringLiteral("ファイルが他で変更されています"),
             QStringLiteral("%1 が他で変更されました。読み直しますか？").arg(shownName(path_)),
             {QStringLiteral("読み直す"), QStringLiteral("そのまま")}) == 0)
        openFile(path_);
}

// The quit action only calls close(), so it comes through the same question as the window's own
// button.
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
    // Further changes find the flag set and return. The zero timer fires only once control is back
    // in the event loop, so all changes made in one go share a single refresh.
    checkPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // refreshNow clears the flag, so when it has been called directly in the meantime the
        // waiting timer does nothing.
        if (checkPending_)
            refreshNow();
    });
}

void EditorWindow::refreshNow() {
    checkPending_ = false;
    recheck();
    routeToTape();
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
    // Handed over even when the list stays as it is, because the comparison above looks at the
    // findings and not at the marks.
    model_.setMarks(checks_.marks);
    if (same)
        return;
    // Keeps the list from repainting for every line added.
    findings_->setUpdatesEnabled(false);
    findings_->clear();
    for (const CheckedFinding& f : checks_.findings) {
        auto* item = new QListWidgetItem(f.text, findings_);
        // These two slots are what the itemActivated handler in the constructor reads to find the
        // cell; change both places together.
        item->setData(Qt::UserRole, f.row);
        item->setData(Qt::UserRole + 1, f.column);
        if (f.finding.level == review::Level::Warning)
            item->setForeground(QColor(160, 64, 0));
    }
    findings_->setUpdatesEnabled(true);
}

} // namespace edit

#include "EditorWindow.h"

#include "GtfsDialog.h"
#include "GtfsRoute.h"
#include "RouteFiles.h"
#include "RouteShot.h"
#include "RouteWords.h"
#include "app/Program.h"
#include "companion/AtomicWriter.h"
#include "companion/UserFile.h"
#include "sound/KanaReader.h"
#include "sound/SpeechSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace edit {

namespace {

constexpr int kFareColumns = 40;

QString sourceText(KanaReader::Source source) {
    switch (source) {
    case KanaReader::Source::Route:
        return QStringLiteral("この路線の読み");
    case KanaReader::Source::Words:
        return QStringLiteral("利用者の読み");
    case KanaReader::Source::Gazetteer:
        return QStringLiteral("市区町村名の一覧");
    case KanaReader::Source::Dictionary:
        return QStringLiteral("辞書");
    case KanaReader::Source::Guess:
        return QStringLiteral("推測（確かめてください）");
    }
    return {};
}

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
    display_ = new QLabel;
    display_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    display_->setMinimumWidth(320);
    lateNight_ = new QCheckBox(QStringLiteral("深夜運賃(&L)"));

    auto* left = new QSplitter(Qt::Vertical);
    left->addWidget(grid_);
    left->addWidget(findings_);
    left->setStretchFactor(0, 4);
    left->setStretchFactor(1, 1);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(new QLabel(QStringLiteral("表示器")));
    rightLayout->addWidget(display_);
    rightLayout->addWidget(lateNight_);

    auto* readings = new QGroupBox(QStringLiteral("読み"));
    auto* form = new QFormLayout(readings);
    reading_ = new QLabel;
    reading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    readingSource_ = new QLabel;
    readingEdit_ = new QLineEdit;
    readingEdit_->setPlaceholderText(QStringLiteral("正しい読み（ひらがな）"));
    readingSave_ = new QPushButton(QStringLiteral("読みを登録(&R)"));
    speakButton_ = new QPushButton(QStringLiteral("読み上げ(&P)"));
    form->addRow(QStringLiteral("音声の読み:"), reading_);
    form->addRow(QStringLiteral("出どころ:"), readingSource_);
    form->addRow(QStringLiteral("修正(&Y):"), readingEdit_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(readingSave_);
    buttons->addWidget(speakButton_);
    buttons->addStretch();
    form->addRow(buttons);
    rightLayout->addWidget(readings);
    rightLayout->addStretch();
    connect(readingSave_, &QPushButton::clicked, this, &EditorWindow::saveReading);
    connect(readingEdit_, &QLineEdit::returnPressed, this, &EditorWindow::saveReading);
    connect(speakButton_, &QPushButton::clicked, this, &EditorWindow::speak);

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
    for (int c = gridColumnOf(kFareColumns + 1); c < kGridColumns; ++c)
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
    connect(lateNight_, &QCheckBox::toggled, this, [this] { showStop(); });
    connect(findings_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int row = item->data(Qt::UserRole).toInt();
        const int column = item->data(Qt::UserRole + 1).toInt();
        if (row < 0 || row >= model_.rowCount())
            return;
        if (column >= gridColumnOf(kFareColumns + 1) && !wideColumns_->isChecked())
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

void EditorWindow::buildMenus() {
    auto add = [this](QMenu* menu, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = menu->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    add(file, QStringLiteral("新規(&N)"), QKeySequence::New, [this] {
        if (mayLeave())
            newRoute();
    });
    add(file, QStringLiteral("開く(&O)..."), QKeySequence::Open, [this] { openDialog(); });
    add(file, QStringLiteral("GTFS-JPから取り込み(&G)..."), QKeySequence(Qt::CTRL | Qt::Key_G),
        [this] { importGtfs(); });
    file->addSeparator();
    add(file, QStringLiteral("保存(&S)"), QKeySequence::Save, [this] { save(); });
    add(file, QStringLiteral("名前を付けて保存(&A)..."), QKeySequence::SaveAs,
        [this] { saveAs(); });
    file->addSeparator();
    add(file, QStringLiteral("終了(&X)"), QKeySequence::Quit, [this] { close(); });

    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    QAction* undo = model_.undoStack().createUndoAction(this, QStringLiteral("元に戻す"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = model_.undoStack().createRedoAction(this, QStringLiteral("やり直し"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence::Redo});
    editMenu->addAction(undo);
    editMenu->addAction(redo);
    editMenu->addSeparator();
    add(editMenu, QStringLiteral("コピー(&C)"), QKeySequence::Copy, [this] { copy(); });
    add(editMenu, QStringLiteral("貼り付け(&P)"), QKeySequence::Paste, [this] { paste(); });
    editMenu->addSeparator();
    add(editMenu, QStringLiteral("停留所を追加(&I)"), QKeySequence(Qt::Key_Insert),
        [this] { insertStop(); });
    add(editMenu, QStringLiteral("停留所を削除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
        [this] { removeStop(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    wideColumns_ = view->addAction(QStringLiteral("列41〜150（音声・案内）を表示(&W)"));
    wideColumns_->setCheckable(true);
    connect(wideColumns_, &QAction::toggled, this, [this](bool on) {
        for (int c = gridColumnOf(kFareColumns + 1); c < kGridColumns; ++c)
            grid_->setColumnHidden(c, !on);
    });
    QAction* late = view->addAction(QStringLiteral("深夜運賃(&L)"));
    late->setCheckable(true);
    connect(late, &QAction::toggled, lateNight_, &QCheckBox::setChecked);
    connect(lateNight_, &QCheckBox::toggled, late, &QAction::setChecked);
    add(view, QStringLiteral("表示の設定ファイル(&S)..."), QKeySequence(),
        [this] { chooseSettings(); });

    QMenu* voice = menuBar()->addMenu(QStringLiteral("読み(&R)"));
    add(voice, QStringLiteral("読みを修正(&E)"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] {
        readingEdit_->setFocus();
        readingEdit_->selectAll();
    });
    add(voice, QStringLiteral("読み上げ(&S)"), QKeySequence(Qt::Key_F5), [this] { speak(); });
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
    const QString name =
        path_.isEmpty() ? QStringLiteral("新しい路線") : QFileInfo(path_).fileName();
    setWindowTitle(QStringLiteral("%1[*] - rid860-edit").arg(name));
    setWindowModified(!model_.undoStack().isClean());
}

void EditorWindow::newRoute() {
    path_.clear();
    importedReadings_.clear();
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
                             QStringLiteral("%1 を開けません: %2").arg(path, why));
        return false;
    }
    path_ = path;
    importedReadings_.clear();
    if (reader_)
        reader_->setRouteWords(KanaReader::readUserWords(routeWordsPathOf(path_)));
    model_.reset(std::move(*records));
    updateTitle();
    grid_->setCurrentIndex(model_.index(0, kNameColumn));
    say(QStringLiteral("%1 を開きました（停留所 %2）")
            .arg(QFileInfo(path).fileName())
            .arg(model_.rowCount()));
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
            QStringLiteral("%1 から取り込めません: %2").arg(dialog.feedPath(), why));
        return;
    }
    openImported(std::move(*route));
}

void EditorWindow::openImported(ImportedRoute route) {
    // A new route, not yet saved anywhere: the title and the question before
    // leaving treat it as unsaved.
    newRoute();
    model_.replaceAll(std::move(route.records), QStringLiteral("GTFS-JPから取り込み"));
    importedReadings_ = std::move(route.readings);
    grid_->setCurrentIndex(model_.index(0, kNameColumn));
    say(route.warnings.isEmpty()
            ? QStringLiteral("停留所 %1 を取り込みました").arg(model_.rowCount())
            : QStringLiteral("停留所 %1 を取り込みました。注意: %2")
                  .arg(model_.rowCount())
                  .arg(route.warnings.join(QStringLiteral(" / "))));
}

void EditorWindow::saveImportedReadings() {
    if (importedReadings_.empty() || path_.isEmpty())
        return;
    const QString wordsPath = routeWordsPathOf(path_);
    UserFile::Failure e;
    auto existing = UserFile::read(wordsPath, 4 * 1024 * 1024, &e);
    if (!existing && e.error != UserFile::Error::Missing)
        return say(QStringLiteral("%1 を読めないので読みを書きません: %2")
                       .arg(QFileInfo(wordsPath).fileName(), UserFile::describe(e.error)),
                   true);
    std::vector<std::string> warnings;
    const QByteArray merged =
        gtfs::mergeWords(existing.value_or(QByteArray()), importedReadings_, warnings);
    if (auto why = writeFileAtomically(wordsPath, merged))
        return say(
            QStringLiteral("%1 に読みを書けません: %2").arg(QFileInfo(wordsPath).fileName(), *why),
            true);
    importedReadings_.clear();
    if (reader_)
        reader_->setRouteWords(KanaReader::readUserWords(wordsPath));
    showReading();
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
    if (auto why = saveRoute(path_, model_.records())) {
        QMessageBox::warning(this, QStringLiteral("保存できません"),
                             QStringLiteral("%1 に保存できません: %2\n元のファイルはそのままです。")
                                 .arg(path_, *why));
        return false;
    }
    model_.undoStack().setClean();
    updateTitle();
    say(QStringLiteral("%1 に保存しました").arg(QFileInfo(path_).fileName()));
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
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("保存の確認"),
        QStringLiteral("%1 への変更を保存しますか？")
            .arg(path_.isEmpty() ? QStringLiteral("新しい路線") : QFileInfo(path_).fileName()),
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

void EditorWindow::copy() {
    const QModelIndexList cells = grid_->selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return;
    int top = cells[0].row(), bottom = top, left = cells[0].column(), right = left;
    for (const QModelIndex& i : cells) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    QApplication::clipboard()->setText(formatTsv(model_.copyBlock(top, left, bottom, right)));
    say(QStringLiteral("%1行×%2列をコピーしました").arg(bottom - top + 1).arg(right - left + 1));
}

void EditorWindow::paste() {
    const QModelIndex at = grid_->currentIndex();
    const CellBlock block = parseTsv(QApplication::clipboard()->text());
    if (block.empty())
        return;
    const int row = at.isValid() ? at.row() : model_.rowCount();
    const int column = at.isValid() ? at.column() : 0;
    if (!model_.pasteBlock(row, column, block))
        return;
    qsizetype width = 0;
    for (const auto& r : block)
        width = std::max(width, r.size());
    grid_->selectionModel()->select(
        QItemSelection(model_.index(row, column),
                       model_.index(row + static_cast<int>(block.size()) - 1,
                                    column + static_cast<int>(width) - 1)),
        QItemSelectionModel::ClearAndSelect);
    say(QStringLiteral("%1行を貼り付けました").arg(block.size()));
}

void EditorWindow::insertStop() {
    const int row = currentRow();
    if (model_.insertStop(row))
        grid_->setCurrentIndex(model_.index(std::max(row + 1, 0), kNameColumn));
}

void EditorWindow::removeStop() {
    const int row = currentRow();
    const int column = std::max(grid_->currentIndex().column(), 0);
    if (model_.removeStop(row) && model_.rowCount() > 0)
        grid_->setCurrentIndex(model_.index(std::min(row, model_.rowCount() - 1), column));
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

KanaReader* EditorWindow::reader() {
    if (!reader_ && readerError_.isEmpty()) {
        reader_ = KanaReader::create({}, &readerError_, SpeechSettings::defaultWordsPath());
        if (!reader_ && readerError_.isEmpty())
            readerError_ = QStringLiteral("辞書を読み込めません");
        if (reader_)
            reader_->setRouteWords(KanaReader::readUserWords(routeWordsPathOf(path_)));
    }
    return reader_.get();
}

void EditorWindow::showReading() {
    const int row = currentRow();
    if (row < 0 || row >= model_.rowCount())
        return;
    const QString name = model_.cellText(row, kNameColumn);
    KanaReader* r = reader();
    if (!r) {
        reading_->setText(QStringLiteral("（読みを作れません: %1）").arg(readerError_));
        readingSource_->clear();
        return;
    }
    if (name.isEmpty()) {
        reading_->clear();
        readingSource_->clear();
        return;
    }
    // As the program will read it: with the place names of the whole route,
    // which tell where it runs.
    QStringList names;
    for (int i = 0; i < model_.rowCount(); ++i)
        names << model_.cellText(i, kNameColumn);
    if (names != readerStops_) {
        r->setRouteStops(names);
        readerStops_ = std::move(names);
    }
    const KanaReader::NameReading nr = r->nameReading(name);
    reading_->setText(nr.kana);
    readingSource_->setText(sourceText(nr.source));
    readingSource_->setStyleSheet(
        nr.source == KanaReader::Source::Guess ? QStringLiteral("color: #b00000;") : QString());
}

void EditorWindow::saveReading() {
    const int row = currentRow();
    if (row < 0 || row >= model_.rowCount())
        return;
    const QString name = model_.cellText(row, kNameColumn);
    const QString kana = readingEdit_->text();
    if (name.isEmpty())
        return say(QStringLiteral("停留所名がないので読みを登録できません"), true);
    if (path_.isEmpty())
        return say(
            QStringLiteral("先に路線を保存してください（読みは路線のファイルの隣に書きます）"),
            true);
    if (auto why = checkReading(kana))
        return say(*why, true);
    const QString wordsPath = routeWordsPathOf(path_);
    UserFile::Failure e;
    auto existing = UserFile::read(wordsPath, 4 * 1024 * 1024, &e);
    if (!existing && e.error != UserFile::Error::Missing)
        return say(QStringLiteral("%1 を読めません: %2")
                       .arg(QFileInfo(wordsPath).fileName(), UserFile::describe(e.error)),
                   true);
    if (auto why = writeFileAtomically(wordsPath,
                                       setWordReading(existing.value_or(QByteArray()), name, kana)))
        return say(QStringLiteral("%1 に書けません: %2").arg(QFileInfo(wordsPath).fileName(), *why),
                   true);
    if (reader_)
        reader_->setRouteWords(KanaReader::readUserWords(wordsPath));
    readingEdit_->clear();
    showReading();
    say(QStringLiteral("「%1」の読みを %2 に登録しました")
            .arg(name, QFileInfo(wordsPath).fileName()));
}

void EditorWindow::speak() {
    const int row = currentRow();
    if (row < 0 || row >= model_.rowCount())
        return;
    if (!voice_)
        voice_ = display().soundModule().backend().makeSpeechEngine();
    if (!voice_)
        return say(QStringLiteral("音声を使えません"), true);
    voice_->setRouteWordsFile(routeWordsPathOf(path_));
    // As the stop is announced on the way to it.
    voice_->speak(QStringLiteral("次は、%1です。").arg(model_.cellText(row, kNameColumn)));
}

QImage EditorWindow::displayImage() const {
    return display_->pixmap().toImage();
}

} // namespace edit

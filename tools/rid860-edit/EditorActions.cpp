// The window's menus and the commands they name, each with its key.
#include "EditorWindow.h"

#include "TsvBlock.h"

#include "companion/FareCells.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>

namespace edit {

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
    add(file, QStringLiteral("名前を付けて保存(&A)..."),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { saveAs(); });
    file->addSeparator();
    add(file, QStringLiteral("終了(&X)"), QKeySequence::Quit, [this] { close(); });

    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    QAction* undo = model_.undoStack().createUndoAction(this, QStringLiteral("元に戻す"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = model_.undoStack().createRedoAction(this, QStringLiteral("やり直し"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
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
        for (int c = gridColumnOf(kFareCells + 1); c < kGridColumns; ++c)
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

} // namespace edit

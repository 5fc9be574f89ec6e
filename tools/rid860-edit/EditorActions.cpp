// The window's menus and the commands they name, each with its key. Every
// key is given explicitly: a standard key (QKeySequence::SaveAs, Redo) may
// be empty, or bound twice, on a desktop without a platform theme.
#include "EditorWindow.h"
#include "ReadingsColumn.h"
#include "TapePage.h"

#include "FareTableView.h"
#include "FindBar.h"
#include "TsvBlock.h"
#include "VideoExport.h"
#include "companion/AtomicWriter.h"
#include "companion/FareCells.h"
#include "hy3tool/FareTablePdf.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>
#include <QUndoView>

namespace edit {

namespace {

// The letter after & picks the entry from the keyboard in insertStop's menu, so the letters have
// to differ from one another. None leaves the switch for the text at the end, which also serves a
// value outside the enum.
QString choiceText(NewStopTicket choice) {
    switch (choice) {
    case NewStopTicket::ZoneBefore:
        return QStringLiteral("前の停留所と同じ区間(&B)");
    case NewStopTicket::ZoneAfter:
        return QStringLiteral("次の停留所と同じ区間(&A)");
    case NewStopTicket::Own:
        return QStringLiteral("新しい区間（整理券番号を一つ増やす）(&N)");
    case NewStopTicket::None:
        break;
    }
    return QStringLiteral("整理券なし");
}

} // namespace

// history_ and lateNight_ are used while the menus are built, so buildHistory and the making of
// the check box have to come first. The pages are looked up only when a command runs.
void EditorWindow::buildMenus() {
    // Makes one menu entry and returns it for callers that adjust it further. An empty key list
    // means no key. The window scope lets several editor windows hold the same keys, each
    // answering only while it is active, and `this` as context ends the connection with the
    // window.
    auto add = [this](QMenu* menu, const QString& text, QList<QKeySequence> keys, auto slot) {
        QAction* a = menu->addAction(text);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    using K = QKeySequence;
    const auto ctrl = [](int key) { return K(Qt::CTRL | key); };
    const auto ctrlShift = [](int key) { return K(Qt::CTRL | Qt::SHIFT | key); };

    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    add(file, QStringLiteral("新規(&N)"), {ctrl(Qt::Key_N)}, [this] { newWindow(); });
    add(file, QStringLiteral("開く(&O)..."), {ctrl(Qt::Key_O)}, [this] { openDialog(); });
    add(file, QStringLiteral("GTFS-JPから取り込み(&G)..."), {ctrl(Qt::Key_G)},
        [this] { importGtfs(); });
    file->addSeparator();
    add(file, QStringLiteral("保存(&S)"), {ctrl(Qt::Key_S)}, [this] { save(); });
    add(file, QStringLiteral("名前を付けて保存(&A)..."), {ctrlShift(Qt::Key_S)},
        [this] { saveAs(); });
    // An empty kind lets exportDialog start from its default, PDF on A4.
    add(file, QStringLiteral("運賃表を書き出す（PDF・CSV）(&T)..."), {ctrl(Qt::Key_P)},
        [this] { exportDialog({}); });
    add(file, QStringLiteral("動画に書き出す(&V)..."), {}, [this] { exportVideo(); });
    file->addSeparator();
    add(file, QStringLiteral("閉じる(&C)"), {ctrl(Qt::Key_W)}, [this] { close(); });
    add(file, QStringLiteral("終了(&X)"), {ctrl(Qt::Key_Q)},
        [] { QApplication::closeAllWindows(); });

    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    // Undo and redo are made by the stack, not by add(), so that they are greyed out when there is
    // nothing to do and carry the name of the step they would take.
    QAction* undo = model_.undoStack().createUndoAction(this, QStringLiteral("元に戻す(&U)"));
    undo->setShortcuts({ctrl(Qt::Key_Z)});
    QAction* redo = model_.undoStack().createRedoAction(this, QStringLiteral("やり直し(&R)"));
    redo->setShortcuts({ctrlShift(Qt::Key_Z), ctrl(Qt::Key_Y)});
    editMenu->addAction(undo);
    editMenu->addAction(redo);
    editMenu->addSeparator();
    add(editMenu, QStringLiteral("切り取り(&T)"), {ctrl(Qt::Key_X)}, [this] { cut(); });
    add(editMenu, QStringLiteral("コピー(&C)"), {ctrl(Qt::Key_C)}, [this] { copy(); });
    add(editMenu, QStringLiteral("貼り付け(&P)"), {ctrl(Qt::Key_V)}, [this] { paste(); });
    add(editMenu, QStringLiteral("消去(&L)"), {K(Qt::Key_Delete)}, [this] { clearCells(); });
    add(editMenu, QStringLiteral("下へ埋める(&D)"), {ctrl(Qt::Key_D)}, [this] { fillDown(); });
    add(editMenu, QStringLiteral("右へ埋める(&G)"), {ctrl(Qt::Key_R)}, [this] { fillRight(); });
    editMenu->addSeparator();
    add(editMenu, QStringLiteral("検索(&F)..."), {ctrl(Qt::Key_F)}, [this] { showFind(false); });
    add(editMenu, QStringLiteral("置換(&H)..."), {ctrl(Qt::Key_H)}, [this] { showFind(true); });
    add(editMenu, QStringLiteral("次を検索(&N)"), {K(Qt::Key_F3)}, [this] { findNext(false); });
    add(editMenu, QStringLiteral("前を検索(&B)"), {K(Qt::SHIFT | Qt::Key_F3)},
        [this] { findNext(true); });
    editMenu->addSeparator();
    add(editMenu, QStringLiteral("停留所を挿入(&I)"), {K(Qt::Key_Insert)},
        [this] { insertStop(); });
    add(editMenu, QStringLiteral("停留所を削除(&E)"), {ctrl(Qt::Key_Delete)},
        [this] { removeStop(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    add(view, QStringLiteral("停留所と運賃(&1)"), {ctrl(Qt::Key_1)}, [this] {
        pages_->setCurrentIndex(0);
        grid_->setFocus();
    });
    add(view, QStringLiteral("運賃表(&2)"), {ctrl(Qt::Key_2)}, [this] {
        pages_->setCurrentWidget(fareTablePage_);
        fareTable().setFocus();
    });
    add(view, QStringLiteral("放送(&3)"), {ctrl(Qt::Key_3)}, [this] {
        pages_->setCurrentWidget(tapePage_);
        tapePage_->view().setFocus();
    });
    // The orientation lives in the table's model, and exportTable reads it there, so a turned
    // table is also exported turned.
    add(view, QStringLiteral("運賃表の縦と横を入れ替える(&T)"), {ctrl(Qt::Key_T)}, [this] {
        fareTableModel_.setOrientation(fareTableModel_.orientation() ==
                                               faretable::Orientation::AlightingDown
                                           ? faretable::Orientation::BoardingDown
                                           : faretable::Orientation::AlightingDown);
    });
    view->addSeparator();
    // The slot is empty because the work hangs on toggled, which also fires when the state is set
    // from code. Making the action checkable sends no signal, so the columns' first state is not
    // set here.
    wideColumns_ = add(view, QStringLiteral("列41〜150（音声・案内）を表示(&W)"),
                       {ctrlShift(Qt::Key_W)}, [] {});
    wideColumns_->setCheckable(true);
    connect(wideColumns_, &QAction::toggled, this, [this](bool on) {
        // Value columns 41 to 150 are grid columns 42 to 151.
        for (int c = gridColumnOf(kFareCells + 1); c < kGridColumns; ++c)
            grid_->setColumnHidden(c, !on);
    });
    QAction* late = add(view, QStringLiteral("深夜運賃(&L)"), {ctrl(Qt::Key_L)}, [] {});
    late->setCheckable(true);
    // The menu entry and the check box drive each other. This does not go round for ever, since
    // setChecked sends toggled only when the state really changes.
    connect(late, &QAction::toggled, lateNight_, &QCheckBox::setChecked);
    connect(lateNight_, &QCheckBox::toggled, late, &QAction::setChecked);
    // The dock's own action follows it, so the tick is also right after the user closes the panel
    // by its button.
    QAction* history = history_->toggleViewAction();
    history->setText(QStringLiteral("操作の履歴(&H)"));
    history->setShortcut(ctrlShift(Qt::Key_H));
    view->addAction(history);
    add(view, QStringLiteral("表示の設定ファイル(&S)..."), {}, [this] { chooseSettings(); });

    QMenu* voice = menuBar()->addMenu(QStringLiteral("読み(&R)"));
    add(voice, QStringLiteral("読みを修正(&E)"), {ctrlShift(Qt::Key_R)},
        [this] { correctReading(); });
    add(voice, QStringLiteral("読み上げ(&S)"), {K(Qt::Key_F5)}, [this] { speak(); });

    // The routes open in this instance, to go to one.
    QMenu* windowMenu = menuBar()->addMenu(QStringLiteral("ウィンドウ(&W)"));
    // The list is made anew each time the menu opens, as windows come and go and a saved route
    // gets a new name. clear() also deletes the entries of the last time, which belong to the
    // menu.
    connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu] {
        windowMenu->clear();
        int n = 0;
        for (EditorWindow* w : windows()) {
            const QString name = w->path().isEmpty() ? QStringLiteral("新しい路線")
                                                     : QFileInfo(w->path()).fileName();
            // The first nine windows get a digit as their key, the tenth and later ones just the
            // name. The name is filled in last, so a %1 inside a file name is not taken for a
            // placeholder.
            QAction* a =
                windowMenu->addAction(++n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(name) : name);
            a->setCheckable(true);
            a->setChecked(w == this);
            // The target window is the context, so if it closes while the menu is up, its entry
            // does nothing instead of calling a window that is gone.
            connect(a, &QAction::triggered, w, [w] {
                w->raise();
                w->activateWindow();
            });
        }
    });
}

void EditorWindow::buildHistory() {
    history_ = new QDockWidget(QStringLiteral("操作の履歴"), this);
    // The view works on the model's own undo stack, so choosing a row there undoes or redoes up to
    // that step.
    auto* list = new QUndoView(&model_.undoStack());
    // The text of the top row, which stands for the state before the first step.
    list->setEmptyLabel(QStringLiteral("（開いたとき）"));
    history_->setWidget(list);
    // Qt's saveState and restoreState know a dock by its object name, so changing it would lose a
    // stored position.
    history_->setObjectName(QStringLiteral("history"));
    addDockWidget(Qt::RightDockWidgetArea, history_);
    history_->hide();
}

bool EditorWindow::onFareTable() const {
    return pages_->currentWidget() == fareTablePage_;
}

// Any page but the fare table answers with the grid. The cast gives both branches the common base
// type, which the conditional needs.
SheetView& EditorWindow::sheet() {
    return onFareTable() ? static_cast<SheetView&>(fareTable()) : *grid_;
}

// Pairs with sheet(): the grid's cells are the route's own, while the fare table translates its
// cells and gives nullopt for one that holds no fare. The returned function refers to this window
// and must not outlive it.
PlaceOf EditorWindow::placeOf(SheetView& view) {
    if (&view == grid_)
        return [](int row, int column) { return std::optional<CellPlace>({row, column}); };
    return [this](int row, int column) { return fareTable().placeOf(row, column); };
}

// The smallest rectangle around the selected cells, gaps included: cells (1,2) and (4,5) give rows
// 1 to 4 and columns 2 to 5. Without a selection it is the current cell.
CellRange EditorWindow::selection(SheetView& view) const {
    const QModelIndexList cells = view.selectionModel()->selectedIndexes();
    const QModelIndex current = view.currentIndex();
    // With no current cell either, the range ends before it starts (bottom -1, top 0). Copy, cut
    // and clear test for that, and the loops of the fills simply do not run.
    if (cells.isEmpty())
        return current.isValid()
                   ? CellRange{current.row(), current.column(), current.row(), current.column()}
                   : CellRange{0, 0, -1, -1};
    CellRange r{cells[0].row(), cells[0].column(), cells[0].row(), cells[0].column()};
    for (const QModelIndex& i : cells) {
        r.top = std::min(r.top, i.row());
        r.bottom = std::max(r.bottom, i.row());
        r.left = std::min(r.left, i.column());
        r.right = std::max(r.right, i.column());
    }
    return r;
}

// Hands the edits to the model as one step named `text`. `done` is shown only if the model took
// them; false means there were no edits or the model refused them.
bool EditorWindow::apply(const std::vector<CellEdit>& edits, const QString& text,
                         const QString& done) {
    if (edits.empty())
        return false;
    if (!model_.setCells(edits, text))
        return false;
    say(done);
    return true;
}

void EditorWindow::copy() {
    if (inReadings())
        return copyReadings();
    SheetView& view = sheet();
    const CellRange r = selection(view);
    if (r.bottom < r.top)
        return;
    CellBlock block;
    for (int row = r.top; row <= r.bottom; ++row) {
        QStringList cells;
        // Copies what the cells show, for each cell of the rectangle, so that the columns stay
        // aligned; the fills read the edit text instead.
        for (int column = r.left; column <= r.right; ++column)
            cells << view.model()->index(row, column).data(Qt::DisplayRole).toString();
        block.push_back(cells);
    }
    QApplication::clipboard()->setText(formatTsv(block));
    say(QStringLiteral("%1行×%2列をコピーしました")
            .arg(r.bottom - r.top + 1)
            .arg(r.right - r.left + 1));
}

void EditorWindow::cut() {
    if (inReadings()) {
        copyReadings();
        return clearReadings();
    }
    SheetView& view = sheet();
    // Tested here as well as in copy(), whose early return would not stop the clearing below.
    const CellRange r = selection(view);
    if (r.bottom < r.top)
        return;
    // The copy has to come first, while the cells still hold their values. apply's message then
    // takes the place of the one from copy.
    copy();
    apply(cleared(placeOf(view), r), QStringLiteral("切り取り"),
          QStringLiteral("%1行×%2列を切り取りました")
              .arg(r.bottom - r.top + 1)
              .arg(r.right - r.left + 1));
}

void EditorWindow::clearCells() {
    if (inReadings())
        return clearReadings();
    SheetView& view = sheet();
    const CellRange r = selection(view);
    if (r.bottom < r.top)
        return;
    // Cells without a place in the route, such as the empty half of the fare table, produce no
    // edit, so a range made only of them changes nothing.
    apply(cleared(placeOf(view), r), QStringLiteral("消去"),
          QStringLiteral("%1行×%2列を消しました")
              .arg(r.bottom - r.top + 1)
              .arg(r.right - r.left + 1));
}

void EditorWindow::fillDown() {
    if (inReadings())
        return say(QStringLiteral("読みの列は埋められません"));
    SheetView& view = sheet();
    const CellRange r = selection(view);
    // No test for an empty range is needed: it yields no edits, apply returns false, and the hint
    // below is shown. The same happens for a single row at the very top, which has no row above
    // it.
    if (!apply(filledDown(*view.model(), placeOf(view), r), QStringLiteral("下へ埋める"),
               QStringLiteral("上の値で下を埋めました")))
        say(QStringLiteral(
            "埋める値がありません（範囲の一行目か、一行だけならその上の値で埋めます）"));
}

void EditorWindow::fillRight() {
    if (inReadings())
        return say(QStringLiteral("読みの列は埋められません"));
    SheetView& view = sheet();
    const CellRange r = selection(view);
    // Columns 5 to 8 copy column 5 into 6, 7 and 8, and column 5 alone takes column 4. A lone
    // first column has nothing to its left and ends at the hint.
    if (!apply(filledRight(*view.model(), placeOf(view), r), QStringLiteral("右へ埋める"),
               QStringLiteral("左の値で右を埋めました")))
        say(QStringLiteral(
            "埋める値がありません（範囲の一列目か、一列だけならその左の値で埋めます）"));
}

std::optional<CellBlock> EditorWindow::clipboardBlock() {
    // The clipboard's bytes are measured before they become text, and the
    // text is read only as far as a route's sheets could use it.
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Nothing is said when the clipboard holds no text; the refusals below do tell the user why.
    // The caller therefore only has to stop on nullopt.
    if (!mime || !mime->hasText())
        return std::nullopt;
    const TsvLimits limits;
    // The form that names its encoding is preferred, since the bytes are counted and decoded as
    // UTF-8 below.
    const QString format = mime->formats().contains(QStringLiteral("text/plain;charset=utf-8"))
                               ? QStringLiteral("text/plain;charset=utf-8")
                               : QStringLiteral("text/plain");
    const QByteArray bytes = mime->data(format);
    // Its length as text, counted in the bytes: a clipboard far beyond a
    // route is refused before it is made text.
    qsizetype units = 0;
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Counts UTF-16 units, as QString does. Bytes of the form 10xxxxxx continue a character
        // and add nothing: あ (E3 81 82) counts 1, while a four-byte character starting with F0
        // counts 2.
        units += (u & 0xC0) != 0x80 ? 1 : 0; // a character starts
        units += u >= 0xF0 ? 1 : 0;          // beyond the BMP: a surrogate pair
    }
    if (units > limits.totalChars) {
        say(QStringLiteral("クリップボードの文字が多すぎます（%1文字。路線には%2文字まで）")
                .arg(units)
                .arg(limits.totalChars),
            true);
        return std::nullopt;
    }
    QString refused;
    // If the format yields no bytes, the text is taken the way Qt offers it. The parser gets the
    // same limits in both cases.
    auto parsed =
        parseTsv(bytes.isEmpty() ? mime->text() : QString::fromUtf8(bytes), limits, &refused);
    if (!parsed)
        say(refused, true);
    return parsed;
}

void EditorWindow::paste() {
    if (inReadings())
        return pasteReadings();
    const auto parsed = clipboardBlock();
    if (!parsed || parsed->empty())
        return;
    const CellBlock& block = *parsed;
    if (onFareTable()) {
        // A whole triangle fills the route; a smaller block goes where it is
        // pasted, as in the grid.
        QString why, said;
        // `why` is kept from this attempt: if the block turns out not to fit cell by cell either,
        // it is the reason shown below.
        if (fareTableModel_.paste(block, &why, &said))
            return say(said);
        FareTableView& view = fareTable();
        const QModelIndex at = view.currentIndex();
        std::vector<CellEdit> edits;
        // Without a current cell the loop does not run, and apply does nothing with the empty
        // list.
        for (size_t i = 0; i < block.size() && at.isValid(); ++i)
            for (qsizetype j = 0; j < block[i].size(); ++j) {
                const auto place =
                    view.placeOf(at.row() + static_cast<int>(i), at.column() + static_cast<int>(j));
                // One value landing on a cell without a fare refuses the whole block. The edits
                // are still only a list at this point, so no part of it has been written.
                if (!place)
                    return say(why, true);
                edits.push_back({place->row, place->column, block[i][j]});
            }
        apply(edits, QStringLiteral("貼り付け"),
              QStringLiteral("%1行を貼り付けました").arg(block.size()));
        return;
    }
    const QModelIndex at = grid_->currentIndex();
    // With no current cell the block goes below the last stop, starting at the name column.
    const int row = at.isValid() ? at.row() : model_.rowCount();
    const int column = at.isValid() ? at.column() : 0;
    if (!model_.pasteBlock(row, column, block))
        return;
    // Rows may differ in length, so the widest one sets the width of the selection.
    qsizetype width = 0;
    for (const auto& r : block)
        width = std::max(width, r.size());
    // Done after the paste because stops it added have no index before. Three rows pasted at row 2
    // select rows 2 to 4.
    grid_->selectionModel()->select(
        QItemSelection(model_.index(row, column),
                       model_.index(row + static_cast<int>(block.size()) - 1,
                                    column + static_cast<int>(width) - 1)),
        QItemSelectionModel::ClearAndSelect);
    say(QStringLiteral("%1行を貼り付けました").arg(block.size()));
}

void EditorWindow::insertStop() {
    // On the 放送 page the same key adds an announcement.
    if (onTapePage())
        return tapePage_->addEntry();
    const int row = currentRow();
    const std::vector<NewStopTicket> choices = ticketChoices(model_.records(), row);
    // With a single choice there is nothing to ask. The menu below takes its first entry without a
    // test, so ticketChoices must not return an empty list.
    if (choices.size() == 1)
        return insertStopWith(choices.front());
    // A route by fare zone: which zone the stop is in is the user's to say,
    // at the cell, by its letter or Return for the first.
    QMenu menu(this);
    // Each entry carries its choice as a number, which is turned back into the enum when one is
    // picked.
    for (NewStopTicket choice : choices)
        menu.addAction(choiceText(choice))->setData(static_cast<int>(choice));
    menu.setActiveAction(menu.actions().front());
    SheetView& view = sheet();
    // The rectangle is not valid when there is no current cell on show; the menu then opens at the
    // corner of the view.
    const QRect cell = view.visualRect(view.currentIndex());
    const QPoint at = cell.isValid() ? view.viewport()->mapToGlobal(cell.bottomLeft())
                                     : view.mapToGlobal(QPoint(0, 0));
    // exec returns null when the menu is dismissed, and then no stop is inserted.
    if (QAction* chosen = menu.exec(at, menu.actions().front()))
        insertStopWith(static_cast<NewStopTicket>(chosen->data().toInt()));
}

void EditorWindow::insertStopWith(NewStopTicket choice) {
    const int row = currentRow();
    QString why;
    if (!model_.insertStop(row, choice, &why))
        return;
    // The new stop follows the current one: row 4 gives 5, and -1, no current row, gives 0. The
    // row was read before the insertion, which may move the current cell.
    const int at = std::max(row + 1, 0);
    pages_->setCurrentIndex(0);
    grid_->setFocus();
    // Leaves the user on the new stop's name, ready to type.
    grid_->setCurrentIndex(model_.index(at, kNameColumn));
    // Read back from the record, since the model works out the number from the choice. 0 means no
    // ticket, and the message then leaves it out.
    const int ticket = model_.records()[static_cast<size_t>(at)].ticket;
    say(ticket > 0
            ? QStringLiteral(
                  "停留所%1を挿入しました（整理券%2）。名前と、印の付いた運賃を入れてください")
                  .arg(at + 1)
                  .arg(ticket)
            : QStringLiteral("停留所%1を挿入しました").arg(at + 1));
}

void EditorWindow::removeStop() {
    if (onTapePage())
        return tapePage_->removeEntries();
    const int row = currentRow();
    // The column is noted before the removal, so that the cursor stays in it; without a current
    // cell it is 0.
    const int column = std::max(grid_->currentIndex().column(), 0);
    // The removal happens in the first half of the test. If it took the last stop, there is no
    // cell left to go to.
    if (model_.removeNumberedStop(row) && model_.rowCount() > 0) {
        // Removing the last of five stops (row 4) leaves rows 0 to 3, so the cursor goes to row 3;
        // otherwise it stays on the row, now the next stop.
        grid_->setCurrentIndex(model_.index(std::min(row, model_.rowCount() - 1), column));
        say(QStringLiteral("停留所%1を削除しました").arg(row + 1));
    }
}

void EditorWindow::showFind(bool replacing) {
    findBar_->open(replacing);
}

void EditorWindow::findNext(bool backward) {
    const QString text = findBar_->text();
    // With nothing to search for, the key opens the find bar instead.
    if (text.isEmpty())
        return showFind(false);
    const QModelIndex at = grid_->currentIndex();
    const CellPlace from{at.isValid() ? at.row() : 0, at.isValid() ? at.column() : 0};
    // The namespace is needed because this member hides the free function of the same name. The
    // search starts from the grid's current cell, whichever page is on show, and comes back to
    // that cell last.
    const auto found = edit::findNext(model_, text, findBar_->where(), from, backward);
    if (!found)
        return say(QStringLiteral("「%1」は見つかりません").arg(text));
    // Matches are places in the route's grid, so that page is brought up before the cell is
    // chosen.
    pages_->setCurrentIndex(0);
    grid_->setCurrentIndex(model_.index(found->row, found->column));
    say(QStringLiteral("停留所%1に見つかりました").arg(found->row + 1));
}

void EditorWindow::replaceOne() {
    const QModelIndex at = grid_->currentIndex();
    // Replaces only if the current cell is a match, so the first press on any other cell just goes
    // to the next one. On the fare table the grid's cell is out of sight and is left alone.
    if (at.isValid() && onFareTable() == false)
        if (const auto e = replacedAt(model_, findBar_->text(), findBar_->replacement(),
                                      findBar_->where(), {at.row(), at.column()}))
            if (!model_.setCellText(e->row, e->column, e->text))
                return;
    findNext(false);
}

void EditorWindow::replaceAll() {
    // Empty search text matches nothing, so it ends at the message below rather than changing
    // cells.
    const auto edits =
        replacedAll(model_, findBar_->text(), findBar_->replacement(), findBar_->where());
    if (edits.empty())
        return say(QStringLiteral("「%1」は見つかりません").arg(findBar_->text()));
    // The number given is of cells, so a name holding the text twice counts once. All of them go
    // to the model together and are undone together.
    apply(edits, QStringLiteral("すべて置換"),
          QStringLiteral("%1か所を置換しました").arg(edits.size()));
}

void EditorWindow::exportDialog(const QString& kind) {
    const QString pdfA4 = QStringLiteral("PDF A4 横 (*.pdf)");
    const QString pdfA3 = QStringLiteral("PDF A3 横 (*.pdf)");
    const QString csv = QStringLiteral("CSV (*.csv)");
    // `kind` selects the filter shown first, so it has to be one of the three texts above. The
    // dialog writes the user's choice back into `chosen`.
    QString chosen = kind.isEmpty() ? pdfA4 : kind;
    // Suggests a name beside the route: /a/12.hy3 gives /a/12-運賃表. Only the last suffix is
    // dropped, so x.y.hy3 keeps x.y.
    const QString base = path_.isEmpty()
                             ? QStringLiteral("運賃表")
                             : QFileInfo(path_).path() + u'/' +
                                   QFileInfo(path_).completeBaseName() + QStringLiteral("-運賃表");
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("運賃表を書き出す"), base,
        pdfA4 + QStringLiteral(";;") + pdfA3 + QStringLiteral(";;") + csv, &chosen);
    if (path.isEmpty())
        return;
    // The filter decides only when no suffix was typed. A typed one wins, because exportTable
    // chooses the format by the path alone.
    if (QFileInfo(path).suffix().isEmpty())
        path += chosen == csv ? QStringLiteral(".csv") : QStringLiteral(".pdf");
    exportTable(path, chosen == pdfA3 ? faretable::Paper::A3 : faretable::Paper::A4);
}

void EditorWindow::exportVideo() {
    // The recording reads the route and its announcements from their files.
    if (path_.isEmpty() || unsaved()) {
        // Answer 0 is the first button, save. Any other answer returns without calling save(), and
        // a save that fails or is cancelled returns too, so path_ names a saved route below.
        if (ask_(QStringLiteral("動画に書き出す"),
                 QStringLiteral("動画は保存した路線から作ります。保存しますか？"),
                 {QStringLiteral("保存"), QStringLiteral("キャンセル")}) != 0 ||
            !save())
            return;
    }
    auto* dialog = new VideoExportDialog(path_, settingsPath_, this);
    // The dialog is opened without waiting for it, so it has to delete itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    videoDialog_ = dialog;
    // Modal to this window only: the others stay at hand while it records.
    dialog->open();
}

VideoExportDialog* EditorWindow::videoDialog() const {
    return videoDialog_;
}

bool EditorWindow::exportTable(const QString& path, faretable::Paper paper) {
    // A fare runs from one stop to another, so a table needs two.
    if (model_.rowCount() < 2) {
        say(QStringLiteral("運賃表には停留所が二つ以上要ります"), true);
        return false;
    }
    QByteArray bytes;
    // compare gives 0 when the texts are equal, so this is true for anything but csv: x.CSV
    // becomes a CSV file, while x.pdf and x.txt become PDF.
    const bool pdf = QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive);
    if (pdf) {
        faretable::PrintOptions options;
        options.orientation = fareTableModel_.orientation();
        options.paper = paper;
        options.title =
            path_.isEmpty() ? QStringLiteral("新しい路線") : QFileInfo(path_).completeBaseName();
        // Drawing the PDF holds up the window, hence the wait cursor. Each override has to be
        // matched by one restore, so do not return between the two calls.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bytes = faretable::tablePdf(model_.records(), options);
        QApplication::restoreOverrideCursor();
    } else {
        bytes = faretable::tableCsv(model_.records(), fareTableModel_.orientation());
    }
    if (auto why = writeFileAtomically(path, bytes)) {
        // Both values are filled in by one call, so a %2 in the file name is not mistaken for the
        // place of the reason.
        say(QStringLiteral("%1 に書けません: %2").arg(QFileInfo(path).fileName(), *why), true);
        return false;
    }
    say(QStringLiteral("運賃表を %1 に書き出しました").arg(QFileInfo(path).fileName()));
    return true;
}

} // namespace edit

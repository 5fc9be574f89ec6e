/*
 * Shows the entries of a TapeModel in a table and turns the buttons and the Alt+arrow keys into
 * edits of that model. An edit goes page to model, the table redraws from the model, and the page
 * then puts the cursor on the entry concerned. Cursor moves leave as entryChosen; making entries
 * from the stops and speaking them are only passed on as signals. The chime column is edited
 * through a small combo box delegate.
 */
#include "TapePage.h"

#include "TapeModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace edit {

namespace {

// The chime column is chosen from なし, 1, 2 and 3 by their names.
class ChimeDelegate : public QStyledItemDelegate {
public:
    explicit ChimeDelegate(TapeModel& model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}

    // Items are added in flag order from 0, so an item's position equals its flag; setEditorData
    // relies on that. The flag is also stored as the item's data, which is what setModelData hands
    // to the model.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        for (qint16 flag = 0; flag <= 3; ++flag)
            box->addItem(model_.chimeText(flag), int(flag));
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The cast holds because createEditor makes nothing but combo boxes. The edit value serves
        // directly as the position: flag 2 selects the third item.
        static_cast<QComboBox*>(editor)->setCurrentIndex(index.data(Qt::EditRole).toInt());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentData(), Qt::EditRole);
    }

private:
    TapeModel& model_;
};

} // namespace

TapePage::TapePage(TapeModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    file_ = new QLabel;
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    view_ = new QTableView;
    view_->setModel(&model_);
    view_->setAccessibleName(QStringLiteral("放送の一覧"));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One unbroken run of rows is all that can be selected, which lets removeEntries describe the
    // selection as a first row and a count.
    view_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The view does not take ownership of a delegate, so the view is given as its parent to have
    // it deleted.
    view_->setItemDelegateForColumn(TapeModel::kChimeColumn, new ChimeDelegate(model_, view_));
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // Rows of one line: the list is laid out without measuring each text.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    QHeaderView* head = view_->horizontalHeader();
    head->setSectionResizeMode(TapeModel::kTextColumn, QHeaderView::Stretch);
    // Widths come from the view's own font, as eight full-width characters. If one is 15 pixels
    // wide, the stop and chime columns get 120 each and the step column 40; the text column
    // stretches over the rest.
    const int wide = view_->fontMetrics().horizontalAdvance(QString(8, QChar(0x3042)));
    view_->setColumnWidth(TapeModel::kStopColumn, wide);
    view_->setColumnWidth(TapeModel::kStepColumn, wide / 3);
    view_->setColumnWidth(TapeModel::kChimeColumn, wide);

    // Buttons without mnemonics: the window's letters are its menus'.
    const auto button = [&](const QString& text, const QString& tip) {
        auto* b = new QPushButton(text);
        b->setToolTip(tip);
        return b;
    };
    auto* add =
        button(QStringLiteral("追加"), QStringLiteral("選んだ放送の後に一つ加えます (Insert)"));
    auto* remove =
        button(QStringLiteral("削除"), QStringLiteral("選んだ放送を消します (Ctrl+Delete)"));
    auto* up = button(QStringLiteral("上へ"), QStringLiteral("一つ前へ (Alt+↑)"));
    auto* down = button(QStringLiteral("下へ"), QStringLiteral("一つ後へ (Alt+↓)"));
    auto* make = button(QStringLiteral("停留所から作成..."),
                        QStringLiteral("停留所から放送を作り直します（hy3tool announce と同じ）"));
    auto* speak = button(QStringLiteral("放送を読み上げ"),
                         QStringLiteral("選んだ放送をチャイムとともに読み上げます (F5)"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, remove, up, down})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(make);
    buttons->addWidget(speak);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file_);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &TapePage::addEntry);
    connect(remove, &QPushButton::clicked, this, &TapePage::removeEntries);
    connect(up, &QPushButton::clicked, this, [this] { moveEntry(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveEntry(1); });
    connect(make, &QPushButton::clicked, this, &TapePage::makeFromStopsRequested);
    connect(speak, &QPushButton::clicked, this, &TapePage::speakRequested);
    // These keys work only while the focus is in this page or a child of it, so they stay free
    // elsewhere in the window. The capture by = by copies the structured binding into the lambda.
    for (const auto& [key, by] :
         {std::pair{Qt::ALT | Qt::Key_Up, -1}, {Qt::ALT | Qt::Key_Down, 1}}) {
        auto* s = new QShortcut(QKeySequence(key), this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [this, by = by] { moveEntry(by); });
    }
    // This must follow setModel, which gives the view a new selection model; setting another model
    // later would leave this connection on the old one. The current index is invalid when no row
    // is left, and then nothing is emitted.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    emit entryChosen(current.row());
            });
}

int TapePage::currentRow() const {
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TapePage::setFileText(const QString& text, bool error) {
    file_->setStyleSheet(error ? QStringLiteral("color: #b00000;") : QString());
    file_->setText(text);
}

QString TapePage::fileText() const {
    return file_->text();
}

void TapePage::addEntry() {
    const int row = currentRow();
    // Without a cursor the entry goes to the end: with 5 rows, after is 4 and the new row is 5. An
    // empty list gives -1, which the model takes as the top.
    const int after = row >= 0 ? row : model_.rowCount() - 1;
    if (model_.insertEntry(after))
        view_->setCurrentIndex(model_.index(after + 1, TapeModel::kTextColumn));
}

void TapePage::removeEntries() {
    // The rows selected (one run of them), else the one with the cursor.
    QList<int> rows;
    // Row numbers are collected before the model changes, since removal shifts them.
    for (const QModelIndex& i : view_->selectionModel()->selectedRows())
        rows << i.row();
    if (rows.isEmpty() && currentRow() >= 0)
        rows << currentRow();
    if (rows.isEmpty())
        return;
    const int first = *std::min_element(rows.begin(), rows.end());
    model_.removeEntries(first, static_cast<int>(rows.size()));
    // The cursor goes to the row that moved into the gap, or to the last one. Removing rows 4 to 6
    // of 7 leaves 4 rows, so min(4, 3) picks row 3.
    if (model_.rowCount() > 0)
        view_->setCurrentIndex(
            model_.index(std::min(first, model_.rowCount() - 1), TapeModel::kTextColumn));
}

// No bounds are checked here: a missing cursor (-1) or a step past either end goes to the model as
// it is, and the cursor follows the entry, in the same column, only when the model returns true.
void TapePage::moveEntry(int by) {
    const int row = currentRow();
    if (model_.moveEntry(row, by))
        view_->setCurrentIndex(model_.index(row + by, view_->currentIndex().column()));
}

} // namespace edit

/*
 * Builds the search bar and turns its buttons and keys into signals, without searching itself. The
 * listener reads the text, the replacement and the place to look back through the getters when a
 * signal arrives. Find and replace share one widget: open() decides whether the second row is
 * seen.
 */
#include "FindBar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace edit {

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
    find_ = new QLineEdit;
    find_->setPlaceholderText(QStringLiteral("停留所名の一部か、運賃"));
    replace_ = new QLineEdit;
    where_ = new QComboBox;
    // The order of these entries is what where() decodes by index, so the two must change
    // together.
    where_->addItems({QStringLiteral("停留所名と運賃"), QStringLiteral("停留所名"),
                      QStringLiteral("運賃（列1〜40）")});
    auto* previous = new QPushButton(QStringLiteral("前へ"));
    auto* next = new QPushButton(QStringLiteral("次へ"));
    auto* replaceOne = new QPushButton(QStringLiteral("置換"));
    auto* replaceAll = new QPushButton(QStringLiteral("すべて置換"));
    auto* close = new QPushButton(QStringLiteral("閉じる"));
    // Its keys are the window's (F3, Shift+F3, Return, Escape); no button
    // takes a letter of the window's own.
    for (QPushButton* b : {previous, next, replaceOne, replaceAll, close}) {
        b->setAutoDefault(false);
        // Focus by Tab only: a click on a button leaves the cursor in the text field, ready for
        // more typing.
        b->setFocusPolicy(Qt::TabFocus);
    }

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("検索:")), 0, 0);
    grid->addWidget(find_, 0, 1);
    grid->addWidget(where_, 0, 2);
    grid->addWidget(previous, 0, 3);
    grid->addWidget(next, 0, 4);
    grid->addWidget(close, 0, 5);
    // The replace field and its buttons sit in one widget so that a single call shows or hides
    // them; the label lies in another grid column and has to be switched along with it.
    replaceRow_ = new QWidget;
    auto* row = new QHBoxLayout(replaceRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(replace_, 1);
    row->addWidget(replaceOne);
    row->addWidget(replaceAll);
    replaceLabel_ = new QLabel(QStringLiteral("置換後:"));
    grid->addWidget(replaceLabel_, 1, 0);
    grid->addWidget(replaceRow_, 1, 1, 1, 5);
    replaceLabel_->setVisible(false);
    replaceRow_->setVisible(false);

    // The flag means backward: Return and 次へ send false, 前へ sends true.
    connect(find_, &QLineEdit::returnPressed, this, [this] { emit findRequested(false); });
    connect(replace_, &QLineEdit::returnPressed, this, &FindBar::replaceRequested);
    connect(next, &QPushButton::clicked, this, [this] { emit findRequested(false); });
    connect(previous, &QPushButton::clicked, this, [this] { emit findRequested(true); });
    connect(replaceOne, &QPushButton::clicked, this, &FindBar::replaceRequested);
    connect(replaceAll, &QPushButton::clicked, this, &FindBar::replaceAllRequested);
    connect(close, &QPushButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    // Hidden explicitly, so that showing the parent window does not bring the bar up with it;
    // open() does that.
    hide();
}

void FindBar::open(bool replacing) {
    replaceLabel_->setVisible(replacing);
    replaceRow_->setVisible(replacing);
    show();
    find_->setFocus();
    // With the old text selected, typing replaces it and Return searches for it again.
    find_->selectAll();
}

QString FindBar::text() const {
    return find_->text();
}

QString FindBar::replacement() const {
    return replace_->text();
}

FindIn FindBar::where() const {
    switch (where_->currentIndex()) {
    case 1:
        return FindIn::Names;
    case 2:
        return FindIn::Fares;
    // Index 0, and also a combo box with no current entry (-1), looks in both names and fares.
    default:
        return FindIn::NamesAndFares;
    }
}

// Receives the keys that the focused child leaves unhandled. Escape ends here and is not passed on
// to the parent; other keys take the usual way.
void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        emit closed();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace edit

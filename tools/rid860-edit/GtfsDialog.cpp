/*
 * Collects the choices for a GTFS import and previews what each would give. Naming a feed opens it
 * and fills the list at once; a zero-interval timer then runs a trial import for one row at a
 * time, so the dialog keeps responding. The open feed is kept between trials, and options that
 * affect ticket numbers send the rows round again. The trials and the final answer both build on
 * request(), and accept() checks the fields before the dialog closes.
 */
#include "GtfsDialog.h"

#include "hy3tool/GtfsList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace edit {

GtfsDialog::GtfsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("GTFS-JPから取り込み"));
    auto* form = new QFormLayout(this);

    feed_ = new QLineEdit;
    feed_->setPlaceholderText(QStringLiteral("zipファイルか、それを展開したフォルダー"));
    auto* zip = new QPushButton(QStringLiteral("zip(&Z)..."));
    auto* folder = new QPushButton(QStringLiteral("フォルダー(&D)..."));
    auto* feedRow = new QHBoxLayout;
    feedRow->addWidget(feed_, 1);
    feedRow->addWidget(zip);
    feedRow->addWidget(folder);
    // Rows of several fields: their labels name the first one for Alt+key.
    auto* feedLabel = new QLabel(QStringLiteral("フィード(&F):"));
    feedLabel->setBuddy(feed_);
    form->addRow(feedLabel, feedRow);
    connect(zip, &QPushButton::clicked, this, [this] {
        const QString p =
            QFileDialog::getOpenFileName(this, QStringLiteral("フィード"), feed_->text(),
                                         QStringLiteral("GTFS (*.zip);;すべてのファイル (*)"));
        if (!p.isEmpty()) {
            // Setting the text from code does not emit editingFinished, so the listing is started
            // by hand.
            feed_->setText(p);
            listFeed();
        }
    });
    connect(folder, &QPushButton::clicked, this, [this] {
        const QString p =
            QFileDialog::getExistingDirectory(this, QStringLiteral("フィード"), feed_->text());
        if (!p.isEmpty()) {
            feed_->setText(p);
            listFeed();
        }
    });
    // Fires on Return and on loss of focus, so often with an unchanged path; listFeed() returns
    // early then.
    connect(feed_, &QLineEdit::editingFinished, this, &GtfsDialog::listFeed);

    // What the feed holds, a line per route and direction (or per stop
    // pattern where two are equally long): what `import-gtfs --list` prints.
    choices_ = new QTreeWidget;
    choices_->setColumnCount(6);
    choices_->setHeaderLabels({QStringLiteral("系統"), QStringLiteral("方向・行き先"),
                               QStringLiteral("便"), QStringLiteral("停留所"),
                               QStringLiteral("整理券"), QStringLiteral("区間")});
    choices_->setRootIsDecorated(false);
    choices_->setUniformRowHeights(true);
    choices_->setMinimumHeight(160);
    listNote_ = new QLabel;
    listNote_->setWordWrap(true);
    auto* list = new QVBoxLayout;
    list->addWidget(choices_);
    list->addWidget(listNote_);
    auto* listLabel = new QLabel(QStringLiteral("系統と方向(&R):"));
    listLabel->setBuddy(choices_);
    form->addRow(listLabel, list);
    trip_ = new QLineEdit;
    trip_->setPlaceholderText(QStringLiteral("trip_id（一覧のほかの便を取るときだけ）"));
    form->addRow(QStringLiteral("便を指定(&T):"), trip_);
    // Single shot with no delay: each start gives one call of countTickets() when control is back
    // in the event loop, and that call starts the timer again if it handled a row.
    counting_.setSingleShot(true);
    counting_.setInterval(0);
    connect(&counting_, &QTimer::timeout, this, &GtfsDialog::countTickets);
    tickets_ = new QComboBox;
    // request() takes index 0 as Zone and anything else as Stop, so the order here matters.
    tickets_->addItems(
        {QStringLiteral("運賃の同じ停留所で同じ番号"), QStringLiteral("停留所ごとに番号")});
    form->addRow(QStringLiteral("整理券番号(&N):"), tickets_);
    from_ = new QSpinBox;
    to_ = new QSpinBox;
    for (QSpinBox* s : {from_, to_}) {
        // 0 is the lowest value and is shown as 端, meaning that no stop was given; accept() wants
        // both ends set or neither.
        s->setRange(0, 9999);
        s->setSpecialValueText(QStringLiteral("端"));
    }
    auto* range = new QHBoxLayout;
    range->addWidget(from_);
    range->addWidget(new QLabel(QStringLiteral("〜")));
    range->addWidget(to_);
    range->addStretch();
    auto* rangeLabel = new QLabel(QStringLiteral("停留所の範囲(&S):"));
    rangeLabel->setBuddy(from_);
    form->addRow(rangeLabel, range);
    symmetric_ = new QCheckBox(QStringLiteral("規則のない区間は逆向きの運賃で補う(&B)"));
    shortNames_ = new QCheckBox(QStringLiteral("停留所名から括弧書きののりば名を除く(&P)"));
    readings_ = new QCheckBox(QStringLiteral("停留所名の読みと英語名も取り込む(&Y)"));
    readings_->setChecked(true);
    // As hy3tool import-gtfs --announcements: written beside the route at its first save.
    announcements_ = new QCheckBox(QStringLiteral("放送データ（tp.csv）も停留所から作る(&A)"));
    announcements_->setChecked(true);
    form->addRow(symmetric_);
    form->addRow(shortNames_);
    form->addRow(readings_);
    form->addRow(announcements_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("取り込む"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &GtfsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GtfsDialog::reject);
    form->addRow(buttons);
    // The options that change the ticket numbers change the list's counts.
    connect(tickets_, &QComboBox::currentIndexChanged, this, &GtfsDialog::recountTickets);
    connect(symmetric_, &QCheckBox::toggled, this, &GtfsDialog::recountTickets);
    for (QSpinBox* s : {from_, to_})
        connect(s, &QSpinBox::valueChanged, this, &GtfsDialog::recountTickets);
    resize(720, sizeHint().height());
}

void GtfsDialog::listFeed() {
    const QString path = feedPath();
    if (path.isEmpty() || path == listed_)
        return;
    // Remembered before the feed is opened, so a path that fails is not tried again each time the
    // field loses focus.
    listed_ = path;
    choices_->clear();
    // Dropped before the new feed is opened, so that rows are never counted against the feed of an
    // earlier path.
    openFeed_.reset();
    listNote_->clear();
    listNote_->setStyleSheet(QString());
    std::vector<gtfs::RouteChoice> routes;
    try {
        openFeed_ = gtfs::Feed::open(QFile::encodeName(path).toStdString());
        routes = gtfs::listFeed(*openFeed_);
    } catch (const std::exception& e) {
        // Listing can fail after opening succeeded. With no open feed, countTickets() and
        // recountTickets() leave the timer alone.
        openFeed_.reset();
        listNote_->setStyleSheet(QStringLiteral("color: #b00000;"));
        listNote_->setText(QStringLiteral("一覧を読めません: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    const auto q = [](const std::string& s) { return QString::fromStdString(s); };
    for (const gtfs::RouteChoice& c : routes) {
        if (c.longest.empty())
            continue;
        // Id, then short name in brackets, then long name, leaving out empty ones: "12", "A" and
        // "North" give 12 「A」 North.
        QString name = q(c.routeId);
        if (!c.shortName.empty())
            name += QStringLiteral(" 「%1」").arg(q(c.shortName));
        if (!c.longName.empty())
            name += u' ' + q(c.longName);
        QStringList signs;
        for (const auto& h : c.headsigns)
            signs << q(h);
        const QString way =
            (c.direction.empty() ? QString() : q(c.direction) + QStringLiteral(": ")) +
            signs.join(QStringLiteral("、"));
        // One row for each of the longest patterns, so a tie of two gives two rows with the same
        // route and direction.
        for (const auto& p : c.longest) {
            // The "…" in column 4 is more than a display: countTickets() takes it as the mark of a
            // row still to be worked out.
            auto* item = new QTreeWidgetItem(
                choices_, {name, way, QString::number(c.trips), QString::number(p.stops),
                           QStringLiteral("…"), q(p.first) + QStringLiteral(" → ") + q(p.last)});
            // Column 0 carries what request() and requestFor() read back: the route id, the
            // direction in the next role, and the trip id in the one after.
            item->setData(0, Qt::UserRole, q(c.routeId));
            bool numbered = false;
            const int direction = q(c.direction).toInt(&numbered);
            // "0" and "1" become numbers; an empty or non-numeric direction becomes -1, the value
            // requestFor() also uses when a trip is named.
            item->setData(0, Qt::UserRole + 1, numbered ? direction : -1);
            // Patterns of one length tie: the trip says which.
            item->setData(0, Qt::UserRole + 2, c.longest.size() > 1 ? q(p.tripId) : QString());
            item->setToolTip(0, QStringLiteral("trip %1").arg(q(p.tripId)));
        }
    }
    for (int c = 0; c < choices_->columnCount(); ++c)
        choices_->resizeColumnToContents(c);
    // Selects a row so that request() has a choice to fall back on when no trip is typed.
    if (choices_->topLevelItemCount() > 0)
        choices_->setCurrentItem(choices_->topLevelItem(0));
    else
        listNote_->setText(QStringLiteral("このフィードには便のある系統がありません"));
    counting_.start();
}

// Starts from the dialog's options, then overwrites trip, route and direction, because request()
// filled those from the typed trip or the current row and not from this one. A row with a trip id
// is asked for by that alone, with an empty route and direction -1.
gtfs::ImportRequest GtfsDialog::requestFor(const QTreeWidgetItem& choice) const {
    gtfs::ImportRequest r = request();
    // The trial is used only for its counts, so the readings are not asked for.
    r.readings = false;
    r.tripId = choice.data(0, Qt::UserRole + 2).toString().toStdString();
    r.routeId =
        r.tripId.empty() ? choice.data(0, Qt::UserRole).toString().toStdString() : std::string();
    r.direction = r.tripId.empty() ? choice.data(0, Qt::UserRole + 1).toInt() : -1;
    return r;
}

// Marks every row as pending again. Calls in quick succession cost little, as starting a running
// timer only restarts it.
void GtfsDialog::recountTickets() {
    for (int i = 0; i < choices_->topLevelItemCount(); ++i)
        choices_->topLevelItem(i)->setText(4, QStringLiteral("…"));
    if (openFeed_)
        counting_.start();
}

void GtfsDialog::countTickets() {
    if (!openFeed_)
        return;
    for (int i = 0; i < choices_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = choices_->topLevelItem(i);
        // Rows already counted, or failed, are passed over, so each call takes the first pending
        // row from the top.
        if (item->text(4) != QStringLiteral("…"))
            continue;
        try {
            const gtfs::ImportResult result = gtfs::importFeed(*openFeed_, requestFor(*item));
            item->setText(4, QStringLiteral("1〜%1").arg(result.ticketCount));
            // Replaces the length of the listed pattern with the number of records this request
            // gave.
            item->setText(3, QString::number(result.records.size()));
            item->setToolTip(4, QString());
        } catch (const std::exception& e) {
            // Differs from the pending mark, so a failing row is not tried again until an option
            // changes; its tooltip says why it failed.
            item->setText(4, QStringLiteral("—"));
            item->setToolTip(4, QString::fromUtf8(e.what()));
        }
        // Started after a failure too, so one bad row does not hold up the rest. When no row is
        // pending the loop runs out without reaching this, and the counting ends.
        counting_.start(); // the next one at the next turn
        return;
    }
}

QString GtfsDialog::feedPath() const {
    return feed_->text().trimmed();
}

// A typed trip id wins over the list. Otherwise the current row gives its trip id if it has one,
// or else its route and direction. With neither, those fields keep the defaults of ImportRequest.
gtfs::ImportRequest GtfsDialog::request() const {
    gtfs::ImportRequest r;
    r.tripId = trip_->text().trimmed().toStdString();
    if (r.tripId.empty())
        if (const QTreeWidgetItem* choice = choices_->currentItem()) {
            r.tripId = choice->data(0, Qt::UserRole + 2).toString().toStdString();
            if (r.tripId.empty()) {
                r.routeId = choice->data(0, Qt::UserRole).toString().toStdString();
                r.direction = choice->data(0, Qt::UserRole + 1).toInt();
            }
        }
    r.tickets = tickets_->currentIndex() == 0 ? gtfs::Tickets::Zone : gtfs::Tickets::Stop;
    r.from = from_->value();
    r.to = to_->value();
    r.symmetric = symmetric_->isChecked();
    r.shortNames = shortNames_->isChecked();
    r.readings = readings_->isChecked();
    return r;
}

bool GtfsDialog::announcements() const {
    return announcements_->isChecked();
}

// Reports the first problem found and keeps the dialog open. The range tests depend on their
// order: 5 to 0 fails as half filled, 5 to 3 as reversed, while 0 to 0 and 5 to 5 pass.
void GtfsDialog::accept() {
    QString missing;
    if (feedPath().isEmpty())
        missing = QStringLiteral("フィードを選んでください");
    else if (trip_->text().trimmed().isEmpty() && !choices_->currentItem())
        missing = QStringLiteral("一覧から系統と方向を選ぶか、便を指定してください");
    else if ((from_->value() > 0) != (to_->value() > 0))
        missing = QStringLiteral("停留所の範囲は始めと終わりの両方を入れてください");
    else if (from_->value() > to_->value())
        missing = QStringLiteral("停留所の範囲の始めが終わりより後です");
    if (!missing.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), missing);
        return;
    }
    // Only the base class call closes the dialog with an accepted result.
    QDialog::accept();
}

} // namespace edit

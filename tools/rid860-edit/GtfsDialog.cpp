#include "GtfsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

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
        if (!p.isEmpty())
            feed_->setText(p);
    });
    connect(folder, &QPushButton::clicked, this, [this] {
        const QString p =
            QFileDialog::getExistingDirectory(this, QStringLiteral("フィード"), feed_->text());
        if (!p.isEmpty())
            feed_->setText(p);
    });

    trip_ = new QLineEdit;
    trip_->setPlaceholderText(QStringLiteral("trip_id（系統で選ぶときは空けておく）"));
    form->addRow(QStringLiteral("便(&T):"), trip_);
    route_ = new QLineEdit;
    route_->setPlaceholderText(QStringLiteral("route_id（停留所の最も多い便を取る）"));
    form->addRow(QStringLiteral("系統(&R):"), route_);
    direction_ = new QComboBox;
    direction_->addItems({QStringLiteral("指定なし"), QStringLiteral("0"), QStringLiteral("1")});
    form->addRow(QStringLiteral("方向(&I):"), direction_);
    tickets_ = new QComboBox;
    tickets_->addItems(
        {QStringLiteral("運賃の同じ停留所で同じ番号"), QStringLiteral("停留所ごとに番号")});
    form->addRow(QStringLiteral("整理券番号(&N):"), tickets_);
    from_ = new QSpinBox;
    to_ = new QSpinBox;
    for (QSpinBox* s : {from_, to_}) {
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
    resize(560, sizeHint().height());
}

QString GtfsDialog::feedPath() const {
    return feed_->text().trimmed();
}

gtfs::ImportRequest GtfsDialog::request() const {
    gtfs::ImportRequest r;
    r.tripId = trip_->text().trimmed().toStdString();
    r.routeId = route_->text().trimmed().toStdString();
    r.direction = direction_->currentIndex() - 1;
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

void GtfsDialog::accept() {
    QString missing;
    if (feedPath().isEmpty())
        missing = QStringLiteral("フィードを選んでください");
    else if (trip_->text().trimmed().isEmpty() == route_->text().trimmed().isEmpty())
        missing = QStringLiteral("便か系統のどちらか一方を入力してください");
    else if ((from_->value() > 0) != (to_->value() > 0))
        missing = QStringLiteral("停留所の範囲は始めと終わりの両方を入れてください");
    else if (from_->value() > to_->value())
        missing = QStringLiteral("停留所の範囲の始めが終わりより後です");
    if (!missing.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), missing);
        return;
    }
    QDialog::accept();
}

} // namespace edit

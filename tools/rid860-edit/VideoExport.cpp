/*
 * Lets the user choose how a route is recorded as a video and runs a separate command line program
 * to do it. The form's fields become the arguments, the program's standard output drives the
 * progress bar, and its error output supplies the closing message. One QProcess serves the dialog,
 * so one recording runs at a time. Each run passes from start() through readProgress() to over(),
 * which also handles a cancelled run and a program that could not be launched.
 */
#include "VideoExport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace edit {

// The program is looked for beside the running application, not on the search path. The same path
// appears in the message when it cannot be started.
QString VideoExportDialog::command() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("rid860-video"));
}

VideoExportDialog::VideoExportDialog(const QString& route, const QString& settings, QWidget* parent)
    : QDialog(parent), route_(route), settings_(settings) {
    setWindowTitle(QStringLiteral("動画に書き出す"));
    auto* form = new QFormLayout;
    const QFileInfo info(route);
    // Only the last suffix is replaced: a.b.csv suggests a.b.mp4 in the route's own folder.
    output_ = new QLineEdit(info.dir().filePath(info.completeBaseName() + QStringLiteral(".mp4")));
    auto* browse = new QPushButton(QStringLiteral("参照..."));
    connect(browse, &QPushButton::clicked, this, &VideoExportDialog::chooseOutput);
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(output_, 1);
    outputRow->addWidget(browse);
    form->addRow(QStringLiteral("書き出す先（.mp4 / .webm / .mkv）"), outputRow);
    scale_ = new QSpinBox;
    scale_->setRange(1, 4);
    scale_->setSuffix(QStringLiteral(" 倍"));
    form->addRow(QStringLiteral("大きさ"), scale_);
    fps_ = new QComboBox;
    fps_->addItems({QStringLiteral("30"), QStringLiteral("60")});
    form->addRow(QStringLiteral("毎秒のコマ数"), fps_);
    dwell_ = new QDoubleSpinBox;
    dwell_->setRange(0, 3600);
    dwell_->setDecimals(1);
    dwell_->setValue(3);
    dwell_->setSuffix(QStringLiteral(" 秒"));
    form->addRow(QStringLiteral("停留所ごとの時間（放送の後）"), dwell_);
    subtitles_ = new QCheckBox(QStringLiteral("停留所名の字幕を付ける"));
    form->addRow(QString(), subtitles_);
    panel_ = new QCheckBox(QStringLiteral("操作盤を横に付ける（押したボタンを見せる）"));
    form->addRow(QString(), panel_);
    timetable_ = new QLineEdit;
    timetable_->setPlaceholderText(QStringLiteral("GTFS の zip かフォルダ（なければ上の時間）"));
    form->addRow(QStringLiteral("時刻表"), timetable_);
    trip_ = new QLineEdit;
    form->addRow(QStringLiteral("便（trip_id）"), trip_);
    speed_ = new QDoubleSpinBox;
    speed_->setRange(0.1, 1000);
    speed_->setValue(10);
    speed_->setSuffix(QStringLiteral(" 倍速"));
    form->addRow(QStringLiteral("時刻表の速さ"), speed_);

    progress_ = new QProgressBar;
    // An idle bar needs a range with some width, because 0 to 0 shows Qt's busy animation, which
    // start() uses on purpose.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    state_ = new QLabel;
    state_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox;
    startButton_ = buttons->addButton(QStringLiteral("書き出す"), QDialogButtonBox::AcceptRole);
    cancelButton_ = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    // The buttons are connected one by one and the box's accepted signal is left alone, so
    // starting a recording keeps the dialog open to show its progress.
    connect(startButton_, &QPushButton::clicked, this, &VideoExportDialog::start);
    connect(cancelButton_, &QPushButton::clicked, this, &VideoExportDialog::cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(progress_);
    layout->addWidget(state_);
    layout->addWidget(buttons);

    connect(&process_, &QProcess::readyReadStandardOutput, this, &VideoExportDialog::readProgress);
    connect(&process_, &QProcess::finished, this, &VideoExportDialog::over);
    // Qt does not emit finished for a program that never started, so over() is called by hand,
    // with -1 as the mark it tests for. Other errors are left out: a crash is followed by
    // finished, and over() would run twice.
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            over(-1, QProcess::CrashExit);
    });
}

VideoExportDialog::~VideoExportDialog() {
    if (recording()) {
        // Its own cancel removes what it had begun to write.
        process_.terminate();
        // Waits up to ten seconds. The finished signal can arrive during the wait and run over(),
        // which needs the widgets, so this has to happen here while they still exist.
        process_.waitForFinished(10000);
    }
}

// Each value is an argument of its own and no shell is involved, so paths with spaces need no
// quoting. QString::number writes a decimal point in every locale, for example 2.5. The
// --progress-lines option asks for the lines readProgress() parses.
QStringList VideoExportDialog::arguments() const {
    QStringList a{route_,
                  QStringLiteral("-o"),
                  output_->text(),
                  QStringLiteral("--scale"),
                  QString::number(scale_->value()),
                  QStringLiteral("--fps"),
                  fps_->currentText(),
                  QStringLiteral("--dwell"),
                  QString::number(dwell_->value()),
                  QStringLiteral("--progress-lines")};
    if (subtitles_->isChecked())
        a << QStringLiteral("--subtitles");
    if (panel_->isChecked())
        a << QStringLiteral("--panel");
    if (!settings_.isEmpty())
        a << QStringLiteral("--settings") << settings_;
    // The trip and the speed are passed only along with a timetable; without one, whatever those
    // fields hold is ignored.
    if (!timetable_->text().isEmpty())
        a << QStringLiteral("--timetable") << timetable_->text() << QStringLiteral("--trip")
          << trip_->text() << QStringLiteral("--speed") << QString::number(speed_->value());
    return a;
}

void VideoExportDialog::chooseOutput() {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("動画に書き出す"), output_->text(),
        QStringLiteral("MP4 (*.mp4);;WebM (*.webm);;可逆 Matroska (*.mkv)"));
    // The path is empty when the file dialog is dismissed, and the earlier choice then stays.
    if (!path.isEmpty())
        output_->setText(path);
}

void VideoExportDialog::start() {
    if (recording())
        return;
    // Clears what the last run left: an old cancel mark would mislabel a failure, and half a line
    // would spoil the first progress line.
    cancelled_ = false;
    pending_.clear();
    progress_->setRange(0, 0); // until the trip's length is known
    state_->setText(QStringLiteral("旅程を組み立てています..."));
    // Disabled before the launch because a failure can be reported from within start(); over()
    // enables the button again, and disabling it afterwards would leave it dead.
    startButton_->setEnabled(false);
    process_.start(command(), arguments());
}

void VideoExportDialog::cancel() {
    if (!recording()) {
        // The base class is named on purpose: this class's reject() calls cancel(), so a plain
        // call would recurse without end.
        QDialog::reject();
        return;
    }
    cancelled_ = true;
    state_->setText(QStringLiteral("取り消しています..."));
    // Only asks the program to stop. The dialog stays open, and over() reports the result once the
    // process has ended; a further cancel then closes it.
    process_.terminate();
}

void VideoExportDialog::reject() {
    // Escape and the window's close cancel a recording under way first.
    cancel();
}

void VideoExportDialog::readProgress() {
    // Output arrives in arbitrary pieces, so an unfinished line waits in pending_ until its line
    // break comes.
    pending_ += process_.readAllStandardOutput();
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QList<QByteArray> f = pending_.left(end).split(' ');
        pending_.remove(0, end + 1);
        // Lines of another form are skipped. "progress 1500 6000 4" sets the bar to 1500 * 1000 /
        // 6000 = 250 of 1000 and shows stop 4 with 1 of 6 seconds, the times being in
        // milliseconds.
        if (f.size() != 4 || f[0] != "progress")
            continue;
        const qint64 done = f[1].toLongLong(), total = f[2].toLongLong();
        progress_->setRange(0, 1000);
        // A total of zero leaves the bar at 0 instead of dividing by it.
        progress_->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
        state_->setText(QStringLiteral("停留所 %1 まで（%2 / %3 秒）")
                            .arg(QString::fromLatin1(f[3]))
                            .arg(done / 1000)
                            .arg(total / 1000));
    }
}

void VideoExportDialog::over(int exitCode, QProcess::ExitStatus status) {
    startButton_->setEnabled(true);
    // Nothing reads the error output during the run, so all of it is still buffered here. After a
    // failure its last line is taken as the reason.
    const QStringList said =
        QString::fromUtf8(process_.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    const bool written = status == QProcess::NormalExit && exitCode == 0;
    progress_->setRange(0, 1000);
    progress_->setValue(written ? 1000 : 0);
    QString message;
    // The order matters. A recording that completed before the cancel took effect counts as
    // written, and a cancelled one is not reported as a failure, whatever its exit code.
    if (written)
        message = QStringLiteral("書き出しました: %1").arg(output_->text());
    else if (cancelled_)
        message = QStringLiteral("取り消しました（ファイルは作られていません）");
    else if (exitCode < 0)
        message = QStringLiteral("%1 を起動できません").arg(command());
    else
        message = QStringLiteral("書き出せませんでした: %1")
                      .arg(said.isEmpty() ? QStringLiteral("（理由不明）") : said.last());
    // What the command noted on the way (a silent sound file, no announcements).
    if (said.size() > 1)
        message += u'\n' + said.mid(0, said.size() - 1).join(u'\n');
    state_->setText(message);
    emit ended(written, message);
}

} // namespace edit

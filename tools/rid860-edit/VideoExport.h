#pragma once

// ファイル → 動画に書き出す…: a trip of the route as saved, recorded as a video
// with its sound by rid860-video, with that command's choices. The command
// runs as a process of its own: the editor links none of the sound back-end
// the recording needs, the window stays responsive while it records, and a
// cancel is the command's own (it stops at the next frame and leaves no
// file behind).

#include <QDialog>
#include <QProcess>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace edit {

class VideoExportDialog : public QDialog {
    Q_OBJECT
public:
    // The route file `route` with the settings file `settings` (none when
    // empty), the video proposed beside the route.
    VideoExportDialog(const QString& route, const QString& settings, QWidget* parent = nullptr);
    ~VideoExportDialog() override;

    // The command, beside the editor's own.
    static QString command();
    // Its arguments for the choices made.
    QStringList arguments() const;

    // 書き出す: starts the recording. キャンセル: stops it (or, when none runs,
    // closes the dialog).
    void start();
    void cancel();
    bool recording() const { return process_.state() != QProcess::NotRunning; }

    QLineEdit& output() { return *output_; }
    QSpinBox& scale() { return *scale_; }
    QComboBox& fps() { return *fps_; }
    QDoubleSpinBox& dwell() { return *dwell_; }
    QCheckBox& subtitles() { return *subtitles_; }
    QCheckBox& panel() { return *panel_; }
    QLineEdit& timetable() { return *timetable_; }
    QLineEdit& trip() { return *trip_; }
    QDoubleSpinBox& speed() { return *speed_; }
    QProgressBar& progress() { return *progress_; }
    QLabel& state() { return *state_; }

signals:
    // The recording is over: written, or not (failed or cancelled) with why.
    void ended(bool written, const QString& message);

protected:
    void reject() override;

private:
    void readProgress();
    void over(int exitCode, QProcess::ExitStatus status);
    void chooseOutput();

    QString route_, settings_;
    QLineEdit* output_;
    QSpinBox* scale_;
    QComboBox* fps_;
    QDoubleSpinBox* dwell_;
    QCheckBox* subtitles_;
    QCheckBox* panel_;
    QLineEdit* timetable_;
    QLineEdit* trip_;
    QDoubleSpinBox* speed_;
    QProgressBar* progress_;
    QLabel* state_;
    QPushButton* startButton_;
    QPushButton* cancelButton_;
    QProcess process_;
    QByteArray pending_;
    bool cancelled_ = false;
};

} // namespace edit

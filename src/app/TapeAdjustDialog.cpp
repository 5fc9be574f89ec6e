/*
 * Builds the voice dialog and carries its values between the sliders and the speech engine. The
 * sliders alone hold what is being edited; the engine hears of it when the user tries it out or
 * presses OK. Since a try-out changes the live engine, the settings found at opening are kept in
 * saved_ and put back on cancel.
 */
#include "app/TapeAdjustDialog.h"

#include "sound/SpeechEngine.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QSlider* makeSlider(int lo, int hi, QWidget* parent) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(lo, hi);
    s->setMinimumWidth(220);
    return s;
}

// A slider with its value shown beside it.
QWidget* withValue(QSlider* slider, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(box);
    label->setMinimumWidth(32);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label is the connection's context, so the link ends with it and the lambda cannot run on
    // a deleted label.
    QObject::connect(slider, &QSlider::valueChanged, label, [label](int v) { label->setNum(v); });
    row->addWidget(slider);
    row->addWidget(label);
    return box;
}

} // namespace

// The snapshot is taken before any control exists, so that no try-out can have altered it.
TapeAdjustDialog::TapeAdjustDialog(SpeechEngine& engine, QWidget* owner)
    : QDialog(owner), engine_(engine), saved_(engine.settings()) {
    setWindowTitle(QStringLiteral("音声の調節"));
    rate_ = makeSlider(SpeechSettings::kMinRate, SpeechSettings::kMaxRate, this);
    pitch_ = makeSlider(SpeechSettings::kMinPitch, SpeechSettings::kMaxPitch, this);
    volume_ = makeSlider(SpeechSettings::kMinVolume, SpeechSettings::kMaxVolume, this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("速さ："), withValue(rate_, this));
    form->addRow(QStringLiteral("高さ："), withValue(pitch_, this));
    form->addRow(QStringLiteral("音量："), withValue(volume_, this));

    auto* tryButton = new QPushButton(QStringLiteral("試聴"), this);
    tryButton->setObjectName(QStringLiteral("tryOut"));
    connect(tryButton, &QPushButton::clicked, this, &TapeAdjustDialog::tryOut);
    auto* defaults = new QPushButton(QStringLiteral("標準に戻す"), this);
    // Moves the sliders only; the engine keeps its settings until a try-out or OK, and cancel
    // still returns to saved_.
    connect(defaults, &QPushButton::clicked, this, [this] { setValues(SpeechSettings{}); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TapeAdjustDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TapeAdjustDialog::reject);

    auto* tools = new QHBoxLayout;
    tools->addWidget(tryButton);
    tools->addWidget(defaults);
    tools->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(tools);
    layout->addWidget(buttons);
    setValues(saved_);
}

TapeAdjustDialog::~TapeAdjustDialog() = default;

QString TapeAdjustDialog::sampleText() {
    return QStringLiteral("次は、駅前です。お降りの方はお知らせください。");
}

// Starts from a default SpeechSettings, so a field without a slider would come back as its
// default, not as the engine's value.
SpeechSettings TapeAdjustDialog::values() const {
    SpeechSettings s;
    s.rate = rate_->value();
    s.pitch = pitch_->value();
    s.volume = volume_->value();
    return s;
}

// QSlider clamps to its range: a value outside it lands on the nearer end, and values() then
// returns that end.
void TapeAdjustDialog::setValues(const SpeechSettings& s) {
    rate_->setValue(s.rate);
    pitch_->setValue(s.pitch);
    volume_->setValue(s.volume);
}

// Applied without saving, so the settings file is untouched while the user experiments.
void TapeAdjustDialog::tryOut() {
    engine_.setSettings(values());
    engine_.speak(sampleText());
}

// Silences a running sample, then applies the sliders again, as they may have moved since the last
// try-out or never been tried. Saving comes after setSettings so that the engine stores these
// values.
void TapeAdjustDialog::accept() {
    engine_.stop();
    engine_.setSettings(values());
    engine_.saveSettings();
    QDialog::accept();
}

// Escape and the window's close button end here as well, through QDialog. Nothing was saved during
// the try-outs, so restoring the engine is enough.
void TapeAdjustDialog::reject() {
    engine_.stop();
    engine_.setSettings(saved_);
    QDialog::reject();
}

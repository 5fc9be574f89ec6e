/*
 * Builds the digit-settings dialog from the caller's current values and hands the user's choices
 * back. Call_dlg100 constructs the dialog, runs it, and reads the getters only after OK. The
 * widgets themselves hold the state in between: the button group's checked id is the zero mode,
 * and the two spin boxes hold the digit counts.
 */
#include "dialogs/Dlg100.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

// A mode outside 0 to 3 yields an empty string.
QString Dlg100::zeroModeText(int mode) {
    switch (mode) {
    case 0:
        return QStringLiteral("0 と空欄は表示しない（全桁消灯）");
    case 1:
        return QStringLiteral("0 と空欄を「0」と表示する");
    case 2:
        return QStringLiteral("-1 を「0」と表示し、0 は表示しない");
    case 3:
        return QStringLiteral("空欄・0・-1 をすべて「0」と表示する");
    default:
        return {};
    }
}

Dlg100::Dlg100(QWidget* owner, int keta, qint16 zeroMode, qint16 shift, qint16 fillZero)
    : QDialog(owner) {
    setWindowTitle(QStringLiteral("デジタル部品の設定"));
    setModal(true);
    // At least one position is assumed, so the ranges below stay valid when keta is 0 or negative.
    // With keta 4, shift runs 0 to 3 and leading zeros 0 to 4.
    const int positions = std::max(keta, 1);

    auto* modeBox = new QGroupBox(QStringLiteral("ゼロの表示方法"), this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    modes_ = new QButtonGroup(this);
    for (int m = 0; m < 4; ++m) {
        auto* b = new QRadioButton(QStringLiteral("%1：").arg(m) + zeroModeText(m), modeBox);
        // The group id equals the mode number, which lets zeroMode() return the checked id
        // directly.
        modes_->addButton(b, m);
        modeLayout->addWidget(b);
    }
    // Must follow the loop, because setZeroMode looks its button up in the filled group.
    setZeroMode(zeroMode);

    shift_ = new QSpinBox(this);
    shift_->setRange(0, positions - 1);
    shift_->setValue(std::clamp<int>(shift, 0, positions - 1));
    shift_->setSuffix(QStringLiteral(" 桁"));
    fillZero_ = new QSpinBox(this);
    fillZero_->setRange(0, positions);
    fillZero_->setValue(std::clamp<int>(fillZero, 0, positions));
    fillZero_->setSuffix(QStringLiteral(" 桁"));
    // Shown in place of the number when the value is at its minimum, 0.
    fillZero_->setSpecialValueText(QStringLiteral("付けない"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("左へずらす桁数："), shift_);
    form->addRow(QStringLiteral("頭に0を付けて揃える桁数："), fillZero_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("桁数：%1").arg(keta), this));
    layout->addWidget(modeBox);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void Dlg100::setZeroMode(int mode) {
    // A stored mode outside the four is shown as the first.
    if (auto* b = modes_->button(mode >= 0 && mode < 4 ? mode : 0))
        b->setChecked(true);
}

// checkedId() is -1 when no button is checked; that is reported as mode 0.
qint16 Dlg100::zeroMode() const {
    return static_cast<qint16>(std::max(modes_->checkedId(), 0));
}
qint16 Dlg100::shift() const {
    return static_cast<qint16>(shift_->value());
}
qint16 Dlg100::fillZero() const {
    return static_cast<qint16>(fillZero_->value());
}

int Call_dlg100(QWidget* owner, int keta, qint16& zeroMode, qint16& shift, qint16& fillZero) {
    Dlg100 dlg(owner, keta, zeroMode, shift, fillZero);
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    zeroMode = dlg.zeroMode();
    shift = dlg.shift();
    fillZero = dlg.fillZero();
    return 1;
}

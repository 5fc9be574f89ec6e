#pragma once

#include <QDialog>

class QButtonGroup;
class QSpinBox;

// The digit-settings dialog: how a digit element shows zero, how far its
// value is shifted and how many leading zeros it gets.
class Dlg100 : public QDialog {
    Q_OBJECT
public:
    // The meaning of each zero mode, as the dialog words it.
    static QString zeroModeText(int mode);

    Dlg100(QWidget* owner, int keta, qint16 zeroMode, qint16 shift, qint16 fillZero);

    qint16 zeroMode() const;
    qint16 shift() const;
    qint16 fillZero() const;

    void setZeroMode(int mode);
    QSpinBox* shiftBox() const { return shift_; }
    QSpinBox* fillZeroBox() const { return fillZero_; }

private:
    QButtonGroup* modes_;
    QSpinBox* shift_;
    QSpinBox* fillZero_;
};

// Opens the dialog modally over `owner` for an element of `keta` positions.
// On OK the three values take what the user chose and 1 is returned; on
// cancel they keep what they held and 0 is returned.
int Call_dlg100(QWidget* owner, int keta, qint16& zeroMode, qint16& shift, qint16& fillZero);

#pragma once

#include <QDialog>

class QPushButton;

// The options window "オプション". For now only its frame and buttons: the
// pages of options come with their own work.
class frmOption : public QDialog {
    Q_OBJECT
public:
    explicit frmOption(QWidget* parent = nullptr);

    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QPushButton* ok_;
    QPushButton* cancel_;
};

#pragma once

#include "options/OptionsPage.h"

class QListWidget;
class QPlainTextEdit;

// Page 5: the boarding-ticket preview, its plugin and its date.
class OptionsTicketPage : public OptionsPage {
public:
    OptionsTicketPage(OptionsLogic& logic, QWidget* parent);
    void refreshState() override;

private:
    QGroupBox* Frame10_ = nullptr;
    QGroupBox* Frame7_ = nullptr;
    QListWidget* List1_ = nullptr;
    QPlainTextEdit* txtPlginComment_ = nullptr;
};

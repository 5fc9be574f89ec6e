#pragma once

#include "options/OptionsPage.h"

#include <array>

// Page 1: the ticket-number labels and the main window's panel pictures.
class OptionsPanelPage : public OptionsPage {
public:
    OptionsPanelPage(OptionsLogic& logic, QWidget* parent);
    void refreshState() override;

private:
    QGroupBox* Frame3_ = nullptr;
    std::array<QGroupBox*, 3> Frame6_{};
};

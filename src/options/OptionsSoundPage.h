#pragma once

#include "options/OptionsPage.h"

#include <array>

// Page 4: the sounds, with its two sub-pages in front by turns.
class OptionsSoundPage : public OptionsPage {
public:
    OptionsSoundPage(OptionsLogic& logic, QWidget* parent);
    void refreshState() override;

private:
    std::array<QPushButton*, 2> Option5_{};
    std::array<QGroupBox*, 2> Frame2_{};
};

#pragma once

#include "options/OptionsPage.h"

#include <array>

// Page 2: the digit colours with their preview, and the information digits.
class OptionsDigitsPage : public OptionsPage {
public:
    OptionsDigitsPage(OptionsLogic& logic, QWidget* parent);
    void refreshState() override;
    // Where the preview digit K_Degit1 goes.
    QWidget* previewHost() const { return previewHost_; }

private:
    QWidget* previewHost_ = nullptr;
    std::array<OptionList*, 5> Combo4_{};
    OptionCheck* Check3_4_ = nullptr;
};

#pragma once

#include "options/OptionsPage.h"

// Page 3: the stop name and its "次は" prefix.
class OptionsStopNamePage : public OptionsPage {
public:
    OptionsStopNamePage(OptionsLogic& logic, QWidget* parent);
};

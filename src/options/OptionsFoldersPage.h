#pragma once

#include "options/OptionsPage.h"

// Page 0: the folders of the fare data and of the announcement data.
class OptionsFoldersPage : public OptionsPage {
public:
    OptionsFoldersPage(OptionsLogic& logic, QWidget* parent);
};

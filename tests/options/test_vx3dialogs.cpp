#include "dialogs/Vx3Dialogs.h"
#include <gtest/gtest.h>

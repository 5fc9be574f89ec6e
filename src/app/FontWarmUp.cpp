/*
 * Runs FcInit on its own thread; finish joins it once, so the destructor can call it again.
 */
#include "app/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

FontWarmUp::FontWarmUp() : fontconfig_([] { FcInit(); }) {}

FontWarmUp::~FontWarmUp() {
    finish();
}

void FontWarmUp::finish() {
    if (fontconfig_.joinable())
        fontconfig_.join();
}

/*
 * Runs the voice's dialog modally on the engine the tape holds.
 */
#include "app/SoundPorts.h"

#include "app/TapeAdjustDialog.h"

void TapeAdapter::ShowTapeAdjust() {
    if (SpeechEngine* engine = t_.engine()) {
        TapeAdjustDialog dialog(*engine, owner_);
        dialog.exec();
    }
}

#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace bench {

// The benchmarks run where there may be no display and no sound card: Qt
// draws offscreen and SDL plays to its dummy device, unless the caller chose.
inline void useHeadlessDefaults() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
}

} // namespace bench

#pragma once

// One run of a trip to record: the display without a window with the
// recording's settings file, set to find the route (and its announcements)
// in `folder`, and the sound side on the trip's own clock. The trip is run
// twice on two of these, once to plan it and once to record it, alike but
// for the mix the second one plays into.

#include "TripSound.h"

#include "rid860-shot/HeadlessDisplay.h"
#include "settings/OptionValues.h"
#include "sound/KTape.h"
#include "sound/SndAPI.h"

#include <QString>

class TripRig {
public:
    TripRig(const QString& settingsPath, const QString& folder, RenderedLengths& lengths,
            OfflineSound* sound = nullptr, TripMix* mix = nullptr)
        : display(settingsPath), channels(display.tripClock(), lengths, display.trip(), sound, mix),
          snd(channels), tape(display.options(), snd, [this, &lengths, sound, mix] {
              return std::make_unique<TripVoice>(display.tripClock(), lengths, display.trip(),
                                                 sound, mix);
          }) {
        display.options().setText(OptId::Text2_0, folder);
        display.options().setText(OptId::Text2_1, folder);
        display.attach(snd, tape);
    }

    HeadlessDisplay display;
    TripChannels channels;
    SndAPI snd;
    KTape tape;
};

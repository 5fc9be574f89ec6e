#pragma once

#include "sound/EspeakVoice.h"
#include "sound/KanaReader.h"

#include <cstdint>
#include <functional>
#include <vector>

// What the voice is given of `text`: its segments as `reader` reads them,
// after its escape sequences and control characters are left out (see
// DropControls), so that a stop name holding ESC [ 31 m or a line break is
// spoken as its words alone. Every text spoken goes in here.
std::vector<KanaReader::Segment> SegmentsToSpeak(KanaReader& reader, const QString& text);

// The voice's sound of a text's segments (KanaReader::segments), each by the
// Japanese voice or, for English, by `englishVoice`, converted to `outRate`
// and `outChannels` as it comes. What the speech engine plays, and what a
// trip's sound made offline mixes.
//
// `chunk` receives each piece of interleaved samples; it is also called with
// no samples (null, 0) before each piece of synthesis, so that a caller can
// stop at once. A false return stops the whole text: SpeakSegments returns
// false then, true when every segment was spoken.
bool SpeakSegments(const std::vector<KanaReader::Segment>& segments, EspeakVoice::Params params,
                   const QString& englishVoice, int outRate, int outChannels,
                   const std::function<bool(const std::int16_t*, int frames)>& chunk);

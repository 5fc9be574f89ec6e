#pragma once

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <vector>

// A WAV file's sound in the mixer's format (signed 16-bit stereo at `rate`),
// for a channel to play. SDL decodes the file's samples; they are converted
// a piece at a time into the result, whose size is known from the start, so
// that no more than the file, its samples and the result are ever held (a
// converter given the whole sound at once holds several times the result).
// The file's bytes go as soon as its samples are out. Empty when it does not decode, or when
// `cancel` turns true on the way.
std::vector<std::int16_t> DecodeWaveForMixer(QByteArray bytes, int rate,
                                             const std::atomic<bool>* cancel = nullptr);

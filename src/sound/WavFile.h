#pragma once

#include <QByteArray>

#include <cstdint>

// A 16-bit PCM WAV file of interleaved samples.
QByteArray WavFile(const std::int16_t* samples, qint64 count, int rate, int channels);

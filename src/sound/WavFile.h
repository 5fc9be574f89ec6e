#pragma once

#include <QByteArray>

#include <cstdint>

// A 16-bit PCM WAV file of interleaved samples.
QByteArray WavFile(const std::int16_t* samples, qint64 count, int rate, int channels);

// Whether a RIFF WAV header describes sound a sound card takes: 1..8
// channels, 8000..192000 samples a second, samples of 8..32 bits or ADPCM,
// no more than `maxSeconds` of sound in the data it really holds. A header
// that lies (a rate of 1 Hz turns a small file into hours of sound, and an
// allocation that fails inside the converter) is refused before it is
// decoded. Anything but a WAV file is refused too: the mixer would decode an
// MP3, Ogg or FLAC file named .wav whole into memory, a thousand times its
// size for a file of silence at a low rate.
bool WavHeaderPlausible(const QByteArray& bytes, int maxSeconds);

// Sets a data chunk that claims more bytes than the file holds (a recording
// cut short, a stream written before its length was known, a damaged size) to
// what is there: the decoder allocates what the header claims before it
// reads, four gigabytes for a size of 0xFFFFFFFF. Other bytes are left as
// they are.
void WavClampDataSize(QByteArray& bytes);

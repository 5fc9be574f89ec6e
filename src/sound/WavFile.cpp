#include "sound/WavFile.h"

namespace {

void le16(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void le32(QByteArray& b, qint64 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray WavFile(const std::int16_t* samples, qint64 count, int rate, int channels) {
    const qint64 bytes = count * 2;
    QByteArray w("RIFF");
    w.reserve(44 + bytes);
    le32(w, 36 + bytes);
    w += "WAVEfmt ";
    le32(w, 16);
    le16(w, 1);
    le16(w, channels);
    le32(w, rate);
    le32(w, qint64(rate) * channels * 2);
    le16(w, channels * 2);
    le16(w, 16);
    w += "data";
    le32(w, bytes);
    for (qint64 i = 0; i < count; ++i)
        le16(w, samples[i]);
    return w;
}

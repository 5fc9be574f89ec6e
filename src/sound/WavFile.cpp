/*
 * Builds 16-bit WAV files in memory and examines the headers of existing ones. The check and the
 * size repair walk the chunks in the same way, from byte 12 on, and cut each claimed size to the
 * bytes present. The check only judges, while the repair changes the caller's array in place.
 */
#include "sound/WavFile.h"

#include <algorithm>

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

// Here count is the samples of all channels together: one second of stereo at 48000 is 96000
// samples and 192000 bytes.
QByteArray WavFile(const std::int16_t* samples, qint64 count, int rate, int channels) {
    const qint64 bytes = count * 2;
    QByteArray w("RIFF");
    w.reserve(44 + bytes);
    // This size leaves out the first 8 bytes of the file: the 44 header bytes less 8 make 36.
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

namespace {
// The caller must make sure that four bytes exist at the offset; the chunk loops do so by asking
// for 8.
quint32 rd32(const QByteArray& b, qsizetype at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
quint16 rd16(const QByteArray& b, qsizetype at) {
    return static_cast<quint16>(static_cast<unsigned char>(b[at]) |
                                (static_cast<unsigned char>(b[at + 1]) << 8));
}
} // namespace

bool WavHeaderPlausible(const QByteArray& bytes, int maxSeconds) {
    if (!bytes.startsWith("RIFF") && !bytes.startsWith("RIFX") && !bytes.startsWith("RF64"))
        return false;
    if (bytes.size() < 12 || bytes.mid(8, 4) != "WAVE")
        return false;
    quint16 format = 0, channels = 0, bits = 0, align = 0, samplesPerBlock = 0;
    quint32 rate = 0;
    // Stays -1 when there is no data chunk, which is refused below; an empty chunk gives 0.
    qint64 dataBytes = -1;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 size = rd32(bytes, at + 4);
        const qsizetype body = at + 8;
        // A chunk size past the end counts as what is there.
        const qint64 have = std::min<qint64>(size, bytes.size() - body);
        if (id == "fmt " && have >= 16) {
            format = rd16(bytes, body);
            channels = rd16(bytes, body + 2);
            rate = rd32(bytes, body + 4);
            align = rd16(bytes, body + 12);
            bits = rd16(bytes, body + 14);
            // The samples per block lie in bytes 18 and 19, so they are read only when the chunk
            // reaches that far and its extension claims at least two bytes.
            if (have >= 20 && rd16(bytes, body + 16) >= 2)
                samplesPerBlock = rd16(bytes, body + 18);
        } else if (id == "data") {
            dataBytes = have;
        }
        // Chunks start at even offsets: a body of 5 bytes is stepped over as 6. Each round
        // advances by at least 8, so the loop ends even on sizes of 0.
        at = body + static_cast<qsizetype>(have) + (have & 1);
    }
    // ADPCM holds four bits a sample: its blocks are no measure of its length.
    const bool adpcm = format == 0x0002 || format == 0x0011;
    const bool samples = format == 0x0001 || format == 0x0003 || format == 0x0006 ||
                         format == 0x0007 || format == 0xFFFE;
    // Refusing a zero rate, align or channel count here also protects the divisions below.
    if (channels < 1 || channels > 8 || rate < 8000 || rate > 192000 || align == 0 ||
        dataBytes < 0 || !(adpcm || samples) || (samples && (bits < 8 || bits > 32)))
        return false;
    qint64 frames = dataBytes / align;
    if (adpcm) {
        // A partial last block counts as whole: 1000 bytes in blocks of 256 are 4 blocks, or 2020
        // frames at 505 samples each. Without that number, two samples a byte are assumed.
        const qint64 blocks = (dataBytes + align - 1) / align;
        frames = samplesPerBlock > 0 ? blocks * samplesPerBlock : dataBytes * 2 / channels;
    }
    // Whole seconds are compared, so 10.9 seconds still pass a limit of 10.
    return frames / rate <= maxSeconds;
}

void WavClampDataSize(QByteArray& bytes) {
    if (!bytes.startsWith("RIFF") || bytes.size() < 12 || bytes.mid(8, 4) != "WAVE")
        return;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const qint64 size = rd32(bytes, at + 4);
        const qsizetype body = at + 8;
        const qint64 have = std::min<qint64>(size, bytes.size() - body);
        // With 1000 bytes left, a claim of 0xFFFFFFFF becomes 1000, stored low byte first as E8 03
        // 00 00. The size in the RIFF header is not touched.
        if (bytes.mid(at, 4) == "data" && have < size)
            for (int i = 0; i < 4; ++i)
                bytes[at + 4 + i] = static_cast<char>((have >> (8 * i)) & 0xFF);
        at = body + static_cast<qsizetype>(have) + (have & 1);
    }
}

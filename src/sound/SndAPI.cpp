#include "sound/SndAPI.h"

#include <QFileInfo>

SoundKind soundKindOf(const QString& path) {
    const QString last = path.right(3).trimmed().toUpper();
    if (last == QLatin1String("WAV"))
        return SoundKind::Wave;
    if (last == QLatin1String("MID"))
        return SoundKind::Midi;
    return SoundKind::None;
}

SndAPI::SndAPI(AudioChannels& channels) : channels_(channels) {}

int SndAPI::channelOf(const QString& key) {
    static const QString keys[] = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"),
                                   QStringLiteral("S4")};
    for (int i = 0; i < 4; ++i)
        if (key == keys[i])
            return i;
    return -1;
}

SoundPlay SndAPI::PlaySnd(const QString& path, const QString& key, bool wait, qint16 pause) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    const int ch = channelOf(key);
    if (ch < 0)
        return {};
    channels_.close(ch);
    const SoundKind kind = soundKindOf(path);
    if (kind == SoundKind::None)
        return {};
    if (kind == SoundKind::Wave)
        channels_.openWave(ch, path);
    else
        channels_.openMidi(ch, path);
    if (wait) {
        SoundPlay play = channels_.play(ch);
        play.pauseMs = pause > 0 ? pause : 0;
        return play;
    }
    channels_.stop(ch);
    // No yield of the time slice here: the media service needed it to
    // start, our channels do not, and on Linux it hands the caller's slice
    // to the MIDI worker just woken, holding the return for milliseconds.
    return channels_.play(ch);
}

void SndAPI::CloseSndAll() {
    for (int ch = 0; ch < 4; ++ch)
        channels_.close(ch);
}

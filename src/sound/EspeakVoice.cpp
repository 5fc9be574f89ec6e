#include "sound/EspeakVoice.h"

#include "companion/ControlText.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <espeak-ng/speak_lib.h>

#include <mutex>

namespace EspeakVoice {
namespace {

// Recursive because synth holds it while the caller's chunk runs, and chunk may call back into
// this namespace on the same thread. Other threads wait until the synthesis ends.
std::recursive_mutex g_lock;
bool g_open = false;
QString g_dataPath;
// The voice last selected, so that synth can skip selecting it again when consecutive segments
// share one.
QString g_voice;
int g_rate = 0;
const std::function<bool(const std::int16_t*, int)>* g_chunk = nullptr;
bool g_stopped = false;

// Small buffers bring the first samples out early.
constexpr int kBufferMs = 30;

int callback(short* wav, int count, espeak_EVENT*) {
    // espeak-ng marks the end of the synthesis with a null buffer, which holds no samples to pass
    // on.
    if (!wav || count <= 0 || !g_chunk)
        return 0;
    if (!(*g_chunk)(wav, count)) {
        g_stopped = true;
        // 1 tells espeak-ng to stop and 0 to go on, the reverse of what chunk returns.
        return 1;
    }
    return 0;
}

} // namespace

bool open(const QString& dataPath, const QString& voice, QString* error) {
    std::lock_guard lock(g_lock);
    // espeak-ng 1.51 accepts any data path once its data is loaded, and its
    // terminate can hang: initialise once, check a new path ourselves.
    if (!dataPath.isEmpty() && !QFileInfo(dataPath + QStringLiteral("/phontab")).isFile()) {
        if (error)
            *error = QStringLiteral("espeak-ng data not found in %1").arg(dataPath);
        return false;
    }
    if (!g_open || g_dataPath != dataPath) {
        const QByteArray path = QFile::encodeName(dataPath);
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kBufferMs,
                                           dataPath.isEmpty() ? nullptr : path.constData(),
                                           espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) {
            if (error)
                *error = QStringLiteral("espeak-ng data not found");
            return false;
        }
        espeak_SetSynthCallback(&callback);
        g_open = true;
        g_dataPath = dataPath;
        g_rate = rate;
        // A fresh initialisation drops the earlier voice selection, so the remembered name must
        // not pass for the current one.
        g_voice.clear();
    }
    if (espeak_SetVoiceByName(voice.toUtf8().constData()) != EE_OK) {
        if (error)
            *error = QStringLiteral("espeak-ng voice \"%1\" not found").arg(voice);
        return false;
    }
    g_voice = voice;
    return true;
}

void keepOffSoundServers() {
    // A path that is no socket: the sound server's client gives up on it
    // without a search, a start of a server or a file of its own.
    qputenv("PULSE_SERVER", "unix:/dev/null");
}

int sampleRate() {
    std::lock_guard lock(g_lock);
    return g_open ? g_rate : 0;
}

bool synth(const QString& kana, const Params& params,
           const std::function<bool(const std::int16_t*, int)>& chunk) {
    std::lock_guard lock(g_lock);
    if (!g_open)
        return false;
    if (g_voice != params.voice) {
        if (espeak_SetVoiceByName(params.voice.toUtf8().constData()) != EE_OK)
            return false;
        g_voice = params.voice;
    }
    espeak_SetParameter(espeakRATE, params.rate, 0);
    espeak_SetParameter(espeakPITCH, params.pitch, 0);
    espeak_SetParameter(espeakVOLUME, params.volume, 0);
    // Whatever the reading let through, no control character reaches the
    // voice: it would cut a word or be read out.
    const QByteArray utf8 = DropControls(kana).toUtf8();
    g_chunk = &chunk;
    g_stopped = false;
    const espeak_ERROR e = espeak_Synth(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0,
                                        POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    g_chunk = nullptr;
    return e == EE_OK && !g_stopped;
}

QString phonemes(const QString& kana) {
    std::lock_guard lock(g_lock);
    if (!g_open)
        return {};
    const QByteArray utf8 = DropControls(kana).toUtf8();
    const void* p = utf8.constData();
    QString out;
    while (p) {
        const char* ph = espeak_TextToPhonemes(&p, espeakCHARS_UTF8, 0);
        if (!ph)
            break;
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += QString::fromUtf8(ph);
    }
    return out;
}

} // namespace EspeakVoice

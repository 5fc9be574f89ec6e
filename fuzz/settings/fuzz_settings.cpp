// Arbitrary bytes as a settings file: decoding never fails, what it reads
// survives being written and read again, and applying it to the options and
// the windows either succeeds or stops with the load's message.
#include "SettingsDoubles.h"

#include "settings/OptionsLogic.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "support/RecordingPrompter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const SettingsRecords r = decodeSettings(bytes);

    // Numbers come back as read; texts too, unless they held bytes that are
    // no code page 932 text (those are written as '?').
    const SettingsRecords again = decodeSettings(encodeSettings(r));
    if (again.options.numbers != r.options.numbers || again.ctrl != r.ctrl ||
        again.form != r.form || again.custColors != r.custColors || again.cells != r.cells)
        std::abort();
    for (int i = 0; i < kOptionCount; ++i)
        if (!r.options.texts[i].contains(QChar(0xFFFD)) && r.options.texts[i].size() < 30000 &&
            again.options.texts[i] != r.options.texts[i])
            std::abort();

    OptionValues values(QDate(2026, 12, 20));
    FakeDialogs dialogs;
    FakePlugins plugins;
    FakeTicketPanel panel;
    RecordingPrompter prompter;
    OptionsLogic logic(values, {dialogs, plugins, panel, prompter});
    FakeTargets targets;
    FakeWindows windows;
    SettingsStore store(QString(), logic, targets, windows, prompter);
    try {
        store.apply(r);
    } catch (const SettingsError& e) {
        if (e.code() != SettingsError::kInvalidValue)
            std::abort();
        return 0;
    }
    // A load that went through ends in SetProp's backlight step.
    if (targets.log.isEmpty() || !targets.log.back().startsWith(QStringLiteral("Option4_Click")))
        std::abort();
    return 0;
}

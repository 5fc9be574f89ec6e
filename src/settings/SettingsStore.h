#pragma once

#include "settings/OptionPorts.h"
#include "settings/OptionsLogic.h"
#include "settings/SettingsFile.h"

#include <QString>

#include <functional>

class Prompter;

// The settings file's two moments, and the first-start options before it.
//
// LoadSettings, the last step of start-up: a missing file is silent and
// leaves the first-start values; any other failure ends the load with
// "エラー Code:" and what was applied before it stays. A file that is there
// but cannot be read is said so and then never written: SaveSettings leaves
// it alone. SaveSettings, after a confirmed quit: a failure shows the same
// message and leaves the old file as it was.
class SettingsStore : public SettingsStorePort {
public:
    // What writes the file: writeSettingsBytes, or in tests a failing disk.
    using Writer =
        std::function<bool(const QString& path, const QByteArray& bytes, QString* error)>;
    static bool writeToDisk(const QString& path, const QByteArray& bytes, QString* error) {
        return writeSettingsBytes(path, bytes, error);
    }

    SettingsStore(SettingsPaths paths, OptionsLogic& options, OptionTargetsPort& display,
                  WindowInfoPort& windows, Prompter& prompter, Writer writer = writeToDisk);

    // The file written at quit; the one read at start is readPath().
    const QString& path() const { return paths_.write; }
    const QString& readPath() const { return paths_.read; }

    void SetDefaultOptions();
    // False when a file is there and its settings did not all apply (the
    // user has been told why); a missing file loads nothing and is true.
    bool LoadSettings();
    void SaveSettings() override;

    // The records of a load from `bytes`, applied as LoadSettings applies a file.
    void apply(const SettingsRecords& r);
    // What SaveSettings writes.
    SettingsRecords gather() const;

    // The staging records: the last values saved or loaded.
    const SettingsRecords& records() const { return records_; }

private:
    void showFailure(int code, const QString& description);

    SettingsPaths paths_;
    OptionsLogic& options_;
    OptionTargetsPort& display_;
    WindowInfoPort& windows_;
    Prompter& prompter_;
    Writer writer_;
    SettingsRecords records_;
    bool keepFile_ = false;
};

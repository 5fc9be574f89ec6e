#pragma once

#include "companion/FareCells.h"
#include "settings/OptionValues.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

// The settings file (.in4): eleven blocks of little-endian fields packed in
// order, with no header or checksum, so that files written by earlier
// versions of the program load byte for byte.
//
//   1-6  the options, in catalogue order: texts as a 16-bit byte count and
//        that many code page 932 bytes, checks, radio members and list
//        positions as 16 bits, colours as 32 bits;
//   7    the control panel: back frame 16, two sliders 32, late night 16,
//        preview open 16, left and top 32 (1/1440 inch);
//   8    the main window: left and top 32;
//   9    17 custom colours of 32 bits;
//   10   a cell count of 16 bits, written as 40 and ignored when read;
//   11   40 cells of three 16-bit values: Shift, ZeroMode, FillZero.

// A window's place as blocks 7 and 8 keep it: in twips (1/1440 inch), 15 to
// a pixel.
inline constexpr int kTwipsPerPixel = 15;
inline qint32 toTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}
inline int fromTwips(qint32 twips) {
    return qRound(twips / double(kTwipsPerPixel));
}

// Block 7.
struct CtrlDataRecord {
    qint16 BackFrame = 0;
    qint32 ScrollSpeed = 0;
    qint32 ScrollInterval = 0;
    qint16 LateNight = 0;
    qint16 PreviewOpen = 0;
    qint32 Left = 0;
    qint32 Top = 0;
    bool operator==(const CtrlDataRecord&) const = default;
};

// Block 8.
struct FormRecord {
    qint32 Left = 0;
    qint32 Top = 0;
    bool operator==(const FormRecord&) const = default;
};

// One entry of block 11.
struct DegitCellInfo {
    qint16 Shift = 0;
    qint16 ZeroMode = 0;
    qint16 FillZero = 0;
    bool operator==(const DegitCellInfo&) const = default;
};

using CustColors = std::array<qint32, 17>;
using CellInfos = std::array<DegitCellInfo, kFareCells>;

// Fields 1..65 as they stand in the file: numbers as stored, texts decoded.
struct OptionRecord {
    std::array<qint32, kOptionCount> numbers{};
    std::array<QString, kOptionCount> texts{};
    qint32 number(OptId id) const { return numbers[static_cast<int>(id)]; }
    const QString& text(OptId id) const { return texts[static_cast<int>(id)]; }
    bool operator==(const OptionRecord&) const = default;

    // The record of the values in `v`, and the values of a record.
    static OptionRecord from(const OptionValues& v);
};

// Every block of the file.
struct SettingsRecords {
    OptionRecord options;
    CtrlDataRecord ctrl;
    FormRecord form;
    CustColors custColors{};
    qint16 cellCount = kFareCells;
    CellInfos cells{};
    bool operator==(const SettingsRecords&) const = default;
};

// Bytes of the whole file. Texts without a code page 932 form are written
// with '?' in place of each character that has none.
QByteArray encodeSettings(const SettingsRecords& r);

// Reads a file of any length: fields beyond its end read as 0, a text whose
// bytes run past the end keeps the bytes that are there. Bytes that are not
// code page 932 decode to U+FFFD. Never fails.
SettingsRecords decodeSettings(QByteArrayView bytes);

// The settings file of executable `baseName` in folder `exeDir`: beside the
// executable when that folder can be written, otherwise
// $XDG_CONFIG_HOME/rid860/<baseName>.in4 ($HOME/.config when unset), for an
// installed program whose folder belongs to root.
QString settingsFilePath(const QString& exeDir, const QString& baseName);

// The file read at start and the one written at quit. They differ in one
// case: the executable's folder cannot be written, the configuration
// folder's file does not exist yet, and one lies beside the executable (put
// there by whoever installed it). That one is read, and the quit saves to the
// configuration folder, whose file is read from then on. Anything at the
// configuration folder's name, even what cannot be read, counts as there.
struct SettingsPaths {
    SettingsPaths() = default;
    // One file for both, as tests and the tools use it.
    SettingsPaths(const QString& path) : read(path), write(path) {} // NOLINT: implicit
    QString read, write;
};
SettingsPaths settingsFiles(const QString& exeDir, const QString& baseName);

// The file's bytes. Nothing when there is no file to read: `why` is then
// empty when the file is missing or the name cannot name one (no folder of
// that name, too long), and otherwise says why the file that is there cannot
// be read (no permission, a folder, FIFO or device at the name, a read
// error). Reads at most `limit` bytes: more can never be fields of the layout.
std::optional<QByteArray> readSettingsBytes(const QString& path, QString* why = nullptr,
                                            qint64 limit = 4 << 20);

// Writes `bytes` to `path` as writeFileAtomically does, creating its folder
// first. On failure the old file is untouched and `error` holds the reason.
// `failAfter` >= 0 makes the write fail after that many bytes, as a full disk
// would.
bool writeSettingsBytes(const QString& path, const QByteArray& bytes, QString* error,
                        qint64 failAfter = -1);

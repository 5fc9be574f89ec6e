#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One announcement: what is spoken, whether landing on it steps the fare
// data (StepFlag 1), and which chime comes first (SoundFlag 1..3).
struct TapeEntry {
    QString Text;
    qint16 StepFlag = 0;
    qint16 SoundFlag = 0;

    bool operator==(const TapeEntry&) const = default;
};

enum class TapeDataError {
    None,
    NoLines,        // an empty file
    PastEnd,        // the file ends in the middle of an entry
    TooManyEntries, // more entries than lines
    BadFlag,        // a flag that is not a number or not 16-bit
};

struct TapeData {
    std::vector<TapeEntry> entries; // one per line when ok, none otherwise
    qint32 lineCount = 0;
    TapeDataError error = TapeDataError::None;
    bool ok() const { return error == TapeDataError::None; }
};

// Reads an announcement file's bytes (code page 932). Fields are read three
// at a time, a line end (CR LF, CR or LF) separating them as a comma does;
// leading blanks are skipped; a field that opens with a double quote runs to
// the next one and may hold commas. An empty flag field is 0.
TapeData parseTapeData(const QByteArray& bytes);

// The number of lines: every line end closes one, and text after the last
// line end is one more.
qint32 countTapeLines(const QString& text);

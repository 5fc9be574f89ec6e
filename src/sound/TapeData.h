#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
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
    TextTooLong,    // an announcement longer than kMaxTapeTextChars
};

// The most one announcement may hold: about two minutes of speech. Longer
// texts are no announcement a bus plays, and each character costs the reading
// and the voice memory and time.
inline constexpr qsizetype kMaxTapeTextChars = 1000;

struct TapeData {
    std::vector<TapeEntry> entries; // one per line when ok, none otherwise
    qint32 lineCount = 0;
    TapeDataError error = TapeDataError::None;
    qint32 errorLine = 0; // the line where the entry that failed begins
    bool ok() const { return error == TapeDataError::None; }
};

// Why a file did not load, with its line, in English for the command line.
QString describeTapeError(const TapeData& d);

// The text of an announcement file, or of a words file beside it: UTF-8 when
// it starts with the UTF-8 byte order mark or is well-formed UTF-8 throughout
// (files written on Linux), else code page 932.
QString decodeTapeText(const QByteArray& bytes);

// Reads an announcement file's bytes (see decodeTapeText). Fields are read three
// at a time, a line end (CR LF, CR or LF) separating them as a comma does;
// leading blanks are skipped; a field that opens with a double quote runs to
// the next one and may hold commas. An empty flag field is 0. A text over
// kMaxTapeTextChars stops the reading at its line.
TapeData parseTapeData(const QByteArray& bytes);

// The number of lines: every line end closes one, and text after the last
// line end is one more.
qint32 countTapeLines(const QString& text);

// `text` as an announcement file holds it and reads it back whole: a line
// break becomes a blank (a line is an entry), a byte-order mark goes (the
// reader takes one at the start of a file for the file's own), and where the text must stand in
// quotes (it holds a comma, opens with a double quote or has blanks at either
// end) each double quote becomes ”, since a quoted text ends at the next one.
QString storableTapeText(const QString& text);

// The bytes of an announcement file of `entries`, one line each ended by
// CR LF, a text in double quotes where storableTapeText quotes it: code page
// 932 when every text reads back from it as it is, else UTF-8 with a byte
// order mark (`*utf8` then true). Nothing when the entries cannot be held as
// they are: none at all, a text that is not storable or one over
// kMaxTapeTextChars. What comes back parses to exactly `entries`.
std::optional<QByteArray> encodeTapeData(const std::vector<TapeEntry>& entries,
                                         bool* utf8 = nullptr);

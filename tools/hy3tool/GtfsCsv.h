#pragma once

// The CSV files of a GTFS feed: RFC 4180 text in UTF-8, with or without a byte
// order mark, lines ended by CR LF, LF or CR, a header row naming the columns
// in any order. Columns a reader does not ask for are ignored; a row shorter
// than the header reads its missing fields as empty, as optional columns are
// often left off the end. Blank lines are skipped.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gtfs {

// A bad feed or a result beyond the fare file's limits; what() is one line of
// UTF-8 that names the file and line ("stops.txt line 4: ...") or the stop.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CsvReader {
public:
    // `data` must outlive the reader. Reads the header row; throws Error for a
    // file that is not UTF-8 or has no header.
    CsvReader(std::string fileName, std::string_view data);

    // The index of the column with this header name, or -1.
    int column(std::string_view name) const;
    // The same, throwing Error naming the file when the column is missing.
    int requireColumn(std::string_view name) const;

    // Moves to the next record; false at the end. Throws Error on a broken quote.
    bool next();

    // A field of the current record with the blanks around it removed; empty
    // for a column that is absent (-1) or beyond the row's end. Valid until next().
    std::string_view field(int col) const;

    // The line the current record starts on (1 is the header).
    int line() const { return recordLine_; }
    const std::string& fileName() const { return fileName_; }

    // Throws Error "FILE line N: message" for the current record.
    [[noreturn]] void fail(const std::string& message) const;

private:
    bool readRow(); // fills fields_; false at the end of the data

    std::string fileName_;
    std::string_view data_;
    size_t pos_ = 0;
    int nextLine_ = 1;
    int recordLine_ = 0;
    std::vector<std::string> header_;
    // Field i is data_ or scratch_ at [start, start + size), by inScratch.
    struct Span {
        size_t start, size;
        bool inScratch;
    };
    std::vector<Span> spans_;
    std::string scratch_;
};

// Whole decimal number (blanks around it allowed), or false.
bool parseInt(std::string_view s, long long& out);

} // namespace gtfs

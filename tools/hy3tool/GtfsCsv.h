#pragma once

// The CSV files of a GTFS feed: RFC 4180 text in UTF-8, with or without a byte
// order mark, lines ended by CR LF, LF or CR, a header row naming the columns
// in any order. Columns a reader does not ask for are ignored; a row shorter
// than the header reads its missing fields as empty, as optional columns are
// often left off the end. Blank lines are skipped.
//
// A file is read as a stream, a record at a time, so that a huge file costs
// no more memory than its longest record.

#include <memory>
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

// The bytes of one file of a feed, read in order.
class FeedFile {
public:
    virtual ~FeedFile() = default;
    // Up to `size` bytes into `buffer`; 0 at the end. Throws Error when the
    // file cannot be read (or turns out damaged at its end).
    virtual size_t read(char* buffer, size_t size) = 0;
};

// A file held in memory (its bytes are copied).
std::unique_ptr<FeedFile> memoryFile(std::string bytes);

// The most bytes one record may take. Real records are a few hundred bytes; a
// longer one is a file without line breaks, refused before it fills memory.
constexpr size_t kMaxRecordBytes = size_t{1} << 20;

class CsvReader {
public:
    // Reads the header row; throws Error for a file that is not UTF-8 or has
    // no header.
    CsvReader(std::string fileName, std::unique_ptr<FeedFile> file);
    // The same over bytes in memory (`data` must outlive the reader).
    CsvReader(std::string fileName, std::string_view data);

    // The index of the column with this header name, or -1. Throws Error when
    // the header names it twice: which of the two is meant cannot be told.
    int column(std::string_view name) const;
    // The same, throwing Error naming the file when the column is missing.
    int requireColumn(std::string_view name) const;

    // Moves to the next record; false at the end. Throws Error on a broken
    // quote, a record that is not UTF-8 or one longer than kMaxRecordBytes.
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
    enum class Parse { Row, End, NeedMore };
    void start();
    bool readRow();   // fills fields_; false at the end of the data
    Parse parseRow(); // NeedMore when the buffer ends inside the record
    bool refill();    // false when the file has ended

    std::string fileName_;
    std::unique_ptr<FeedFile> file_;
    std::string buffer_;
    std::string_view data_; // buffer_, or the caller's bytes
    bool ownBuffer_ = true;
    bool eof_ = false;
    size_t consumed_ = 0; // bytes of the file dropped from the front of buffer_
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

/*
 * Splits CSV text into rows of trimmed fields, taking the bytes in chunks from a FeedFile or all
 * at once from memory. The constructor skips a byte order mark and keeps the first row as the
 * header; after that next() goes through readRow(), which skips empty lines and has parseRow()
 * split one record. When the buffer ends inside a record, readRow() rewinds, has refill() drop
 * what was already read and append more, and parses that record again from its start. Fields are
 * kept as offsets into data_ or scratch_, so each row replaces the one before it.
 */
#include "GtfsCsv.h"

#include "Hy3Csv.h"

#include <algorithm>
#include <charconv>

namespace gtfs {

namespace {

constexpr size_t kChunkBytes = 64 * 1024;

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

class MemoryFile : public FeedFile {
public:
    explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
    size_t read(char* buffer, size_t size) override {
        // pos_ never passes bytes_.size(), so the subtraction cannot wrap, and a read after the
        // last byte gives 0, which refill() takes as the end.
        const size_t n = std::min(size, bytes_.size() - pos_);
        std::copy_n(bytes_.data() + pos_, n, buffer);
        pos_ += n;
        return n;
    }

private:
    std::string bytes_;
    size_t pos_ = 0;
};

} // namespace

std::unique_ptr<FeedFile> memoryFile(std::string bytes) {
    return std::make_unique<MemoryFile>(std::move(bytes));
}

// std::from_chars takes no leading plus sign, so one is stripped first. The end pointer must reach
// the end of the text: "12x" stops after 12 and is refused, though out then already holds 12, so
// out counts only when the result is true. A number too big for long long is refused as well.
bool parseInt(std::string_view s, long long& out) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

CsvReader::CsvReader(std::string fileName, std::unique_ptr<FeedFile> file)
    : fileName_(std::move(fileName)), file_(std::move(file)) {
    start();
}

// With eof_ set from the start, refill() returns before it touches file_, which is null here, and
// parseRow() never asks for more.
CsvReader::CsvReader(std::string fileName, std::string_view data)
    : fileName_(std::move(fileName)), data_(data), ownBuffer_(false), eof_(true) {
    start();
}

void CsvReader::start() {
    // A read may give fewer than three bytes, so this goes on until the mark can be compared whole
    // or the file ends.
    while (data_.size() - pos_ < 3 && refill()) {
    }
    if (data_.substr(pos_, 3) == "\xEF\xBB\xBF")
        pos_ += 3;
    if (!readRow())
        throw Error(fileName_ + ": the file is empty; it needs a header row");
    // The names are copied because the next row overwrites the spans and the text they point into.
    for (size_t i = 0; i < spans_.size(); ++i)
        header_.emplace_back(field(static_cast<int>(i)));
}

int CsvReader::column(std::string_view name) const {
    int found = -1;
    for (size_t i = 0; i < header_.size(); ++i) {
        if (header_[i] != name)
            continue;
        // The loop runs on past the first match, since only a full pass shows a second column of
        // the same name.
        if (found >= 0)
            throw Error(fileName_ + " line 1: the header names the column " + std::string(name) +
                        " twice (columns " + std::to_string(found + 1) + " and " +
                        std::to_string(i + 1) + ")");
        found = static_cast<int>(i);
    }
    return found;
}

int CsvReader::requireColumn(std::string_view name) const {
    const int c = column(name);
    if (c < 0)
        throw Error(fileName_ + " line 1: the header has no column " + std::string(name));
    return c;
}

bool CsvReader::next() {
    return readRow();
}

// The spans are resolved at each call, and blanks are trimmed from quoted fields too: a quoted " a
// " reads as a.
std::string_view CsvReader::field(int col) const {
    if (col < 0 || static_cast<size_t>(col) >= spans_.size())
        return {};
    const Span& s = spans_[static_cast<size_t>(col)];
    const std::string_view from = s.inScratch ? std::string_view(scratch_) : data_;
    return trimmed(from.substr(s.start, s.size));
}

void CsvReader::fail(const std::string& message) const {
    throw Error(fileName_ + " line " + std::to_string(recordLine_) + ": " + message);
}

bool CsvReader::refill() {
    if (eof_)
        return false;
    // What lies before pos_ has been read; what follows is the record being read.
    buffer_.erase(0, pos_);
    // Keeps file offsets right after the front of the buffer is gone: consumed_ plus an index into
    // data_ is the byte's place in the file.
    consumed_ += pos_;
    pos_ = 0;
    // Only the unfinished record is left in the buffer here, so the cap measures that record and
    // not the file. Testing before the read limits the buffer to the cap plus one chunk.
    if (buffer_.size() > kMaxRecordBytes)
        throw Error(fileName_ + " line " + std::to_string(nextLine_) + ": a record longer than " +
                    std::to_string(kMaxRecordBytes >> 20) +
                    " MiB (is the file missing its line breaks?)");
    const size_t old = buffer_.size();
    buffer_.resize(old + kChunkBytes);
    const size_t got = file_->read(buffer_.data() + old, kChunkBytes);
    buffer_.resize(old + got);
    // The erase and the resizes may have moved or shortened the bytes, so the view must be taken
    // anew before anyone parses.
    data_ = buffer_;
    if (got == 0)
        eof_ = true;
    return got > 0;
}

bool CsvReader::readRow() {
    // Blank lines between records carry nothing.
    for (;;) {
        if (pos_ >= data_.size()) {
            if (!refill())
                return false;
            continue;
        }
        const char c = data_[pos_];
        if (c != '\r' && c != '\n')
            break;
        // A CR at the end of what is read may be the first half of a CR LF.
        if (c == '\r' && pos_ + 1 >= data_.size() && refill())
            continue;
        // A CR followed by LF is not counted here; the LF counts on the next pass, so the pair
        // makes one line.
        if (c == '\n' || pos_ + 1 >= data_.size() || data_[pos_ + 1] != '\n')
            ++nextLine_;
        ++pos_;
    }
    recordLine_ = nextLine_;
    for (;;) {
        const size_t start = pos_;
        if (parseRow() == Parse::Row) {
            const std::string_view record = data_.substr(start, pos_ - start);
            // Checked only once the record is whole, as a character of several bytes may be cut in
            // two at the end of a chunk.
            if (const size_t bad = hy3::firstBadUtf8(record); bad != std::string_view::npos)
                throw Error(fileName_ + " line " +
                            std::to_string(recordLine_ +
                                           std::count(record.begin(), record.begin() + bad, '\n')) +
                            ": not UTF-8 text (byte offset " +
                            std::to_string(consumed_ + start + bad) + ")");
            return true;
        }
        // The record goes on past what is read: read it again with more.
        pos_ = start;
        // parseRow() may have counted line breaks inside quotes before it ran out, and they would
        // count twice. The result of refill() can be ignored: it either adds bytes or sets eof_,
        // and with eof_ set parseRow() ends the row or throws.
        nextLine_ = recordLine_;
        refill();
    }
}

CsvReader::Parse CsvReader::parseRow() {
    const size_t n = data_.size();
    spans_.clear();
    scratch_.clear();
    for (;;) {
        if (pos_ < n && data_[pos_] == '"') {
            // An unclosed quote swallows the text up to the end of the file, so the error names
            // the line where the quote opened.
            const int openLine = nextLine_;
            const size_t start = scratch_.size();
            ++pos_;
            for (;;) {
                const size_t q = data_.find('"', pos_);
                if (q == std::string_view::npos) {
                    if (!eof_)
                        return Parse::NeedMore;
                    throw Error(fileName_ + " line " + std::to_string(openLine) + ", field " +
                                std::to_string(spans_.size() + 1) +
                                ": the quote that opens it is never closed");
                }
                const std::string_view part = data_.substr(pos_, q - pos_);
                nextLine_ += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
                scratch_.append(part);
                pos_ = q + 1;
                // A quote at the end of what is read may be the first of two.
                if (pos_ >= n && !eof_)
                    return Parse::NeedMore;
                // For "a""b",c the first pass appends a, finds a second quote here and appends
                // one; the next pass appends b and stops at the comma. The field is a"b, with span
                // {0, 3, true} in scratch_, and c becomes {7, 1, false} in data_.
                if (pos_ < n && data_[pos_] == '"') {
                    scratch_.push_back('"');
                    ++pos_;
                    continue;
                }
                break;
            }
            spans_.push_back({start, scratch_.size() - start, true});
            // Blanks may follow the closing quote; anything else is a broken field.
            while (pos_ < n && (data_[pos_] == ' ' || data_[pos_] == '\t'))
                ++pos_;
            if (pos_ >= n && !eof_)
                return Parse::NeedMore;
            if (pos_ < n && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n')
                throw Error(fileName_ + " line " + std::to_string(nextLine_) + ", field " +
                            std::to_string(spans_.size()) +
                            ": text after the closing quote (a quote inside a quoted field is "
                            "written twice)");
        } else {
            // A quote opens a quoted field only as its very first character; anywhere later, even
            // after a blank, it is plain text and stays in the field.
            const size_t start = pos_;
            while (pos_ < n && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n')
                ++pos_;
            if (pos_ >= n && !eof_)
                return Parse::NeedMore;
            spans_.push_back({start, pos_ - start, false});
        }
        if (pos_ >= n)
            return Parse::Row;
        // After a comma another field always follows, so "a," at the end of the file gives two
        // fields, the second one empty.
        if (data_[pos_] == ',') {
            ++pos_;
            continue;
        }
        // The end of the row: CR LF, LF or CR.
        if (data_[pos_] == '\r') {
            // Without this look ahead, a CR LF split between two chunks would leave its LF to be
            // counted as a blank line, and later line numbers would be one too high.
            if (pos_ + 1 >= n && !eof_)
                return Parse::NeedMore;
            if (pos_ + 1 < n && data_[pos_ + 1] == '\n')
                ++pos_;
        }
        ++pos_;
        ++nextLine_;
        return Parse::Row;
    }
}

} // namespace gtfs

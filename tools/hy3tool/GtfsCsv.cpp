#include "GtfsCsv.h"

#include "Hy3Csv.h"

#include <algorithm>
#include <charconv>

namespace gtfs {

namespace {

int lineOfOffset(std::string_view s, size_t offset) {
    return 1 +
           static_cast<int>(std::count(s.begin(), s.begin() + std::min(offset, s.size()), '\n'));
}

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool parseInt(std::string_view s, long long& out) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

CsvReader::CsvReader(std::string fileName, std::string_view data)
    : fileName_(std::move(fileName)), data_(data) {
    if (data_.substr(0, 3) == "\xEF\xBB\xBF")
        data_.remove_prefix(3);
    if (const size_t bad = hy3::firstBadUtf8(data_); bad != std::string_view::npos)
        throw Error(fileName_ + " line " + std::to_string(lineOfOffset(data_, bad)) +
                    ": not UTF-8 text (byte offset " + std::to_string(bad) + ")");
    if (!readRow())
        throw Error(fileName_ + ": the file is empty; it needs a header row");
    for (size_t i = 0; i < spans_.size(); ++i)
        header_.emplace_back(field(static_cast<int>(i)));
}

int CsvReader::column(std::string_view name) const {
    for (size_t i = 0; i < header_.size(); ++i)
        if (header_[i] == name)
            return static_cast<int>(i);
    return -1;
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

bool CsvReader::readRow() {
    const size_t n = data_.size();
    // Blank lines between records carry nothing.
    while (pos_ < n && (data_[pos_] == '\r' || data_[pos_] == '\n')) {
        if (data_[pos_] == '\n' || pos_ + 1 >= n || data_[pos_ + 1] != '\n')
            ++nextLine_;
        ++pos_;
    }
    if (pos_ >= n)
        return false;
    recordLine_ = nextLine_;
    spans_.clear();
    scratch_.clear();
    for (;;) {
        if (pos_ < n && data_[pos_] == '"') {
            const int openLine = nextLine_;
            const size_t start = scratch_.size();
            ++pos_;
            for (;;) {
                const size_t q = data_.find('"', pos_);
                if (q == std::string_view::npos)
                    throw Error(fileName_ + " line " + std::to_string(openLine) + ", field " +
                                std::to_string(spans_.size() + 1) +
                                ": the quote that opens it is never closed");
                const std::string_view part = data_.substr(pos_, q - pos_);
                nextLine_ += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
                scratch_.append(part);
                pos_ = q + 1;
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
            if (pos_ < n && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n')
                throw Error(fileName_ + " line " + std::to_string(nextLine_) + ", field " +
                            std::to_string(spans_.size()) +
                            ": text after the closing quote (a quote inside a quoted field is "
                            "written twice)");
        } else {
            const size_t start = pos_;
            while (pos_ < n && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n')
                ++pos_;
            spans_.push_back({start, pos_ - start, false});
        }
        if (pos_ >= n)
            return true;
        if (data_[pos_] == ',') {
            ++pos_;
            continue;
        }
        // The end of the row: CR LF, LF or CR.
        if (data_[pos_] == '\r' && pos_ + 1 < n && data_[pos_ + 1] == '\n')
            ++pos_;
        ++pos_;
        ++nextLine_;
        return true;
    }
}

} // namespace gtfs

#pragma once

// A GTFS feed as its publisher hands it out: a zip file or the folder it
// unpacks to. Files are read as streams into memory only; nothing is ever
// extracted to disk, so an entry name such as "../x" cannot write anywhere.

#include "GtfsCsv.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace gtfs {

// The most bytes one file of a feed may hold once unpacked. A zip entry that
// says it unpacks to more is refused before anything is unpacked, and the
// bytes actually unpacked are held to what the entry says. Files are read a
// piece at a time, so the cap bounds the time a file takes, not memory.
constexpr size_t kMaxFeedFileBytes = size_t{256} << 20;

class Feed {
public:
    // Throws Error for a path that is neither a folder nor a zip file (a
    // FIFO or device is refused without being read).
    static std::unique_ptr<Feed> open(const std::string& path,
                                      size_t maxFileBytes = kMaxFeedFileBytes);
    virtual ~Feed() = default;

    // The feed's file `name` ("stops.txt") to read; null when the feed has no
    // such file. Throws Error for one that is not a regular file, is larger
    // than the cap, is held twice or cannot be read.
    virtual std::unique_ptr<FeedFile> file(const std::string& name) = 0;

protected:
    explicit Feed(size_t maxFileBytes) : maxFileBytes_(maxFileBytes) {}
    size_t maxFileBytes_;
};

// Reads a regular file of at most `maxBytes`; false with `error` set when it
// is missing (`missing` then true), not a regular file, larger, or unreadable.
// Opened without blocking, so a FIFO in its place cannot hang the tool.
bool readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error,
                     bool* missing = nullptr);

} // namespace gtfs

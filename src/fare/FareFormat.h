#pragma once

#include "companion/FareCells.h"

#include <QtGlobal>

// The fare data file (<route>.hy3), the one place its layout is written down.
// Little-endian, nothing between the fields:
//
//   int16  record count N (0..301)
//   N records of:
//     uint16  name length L
//     L       name, code page 932, no terminator
//     int16   boarding-ticket number issued at the stop
//     150 x int16  value columns, column 1 first
namespace FareFormat {

inline constexpr int kMaxRecords = 301;
inline constexpr int kColumns = kFareColumns;
inline constexpr qsizetype kCountBytes = 2;
// Everything of a record but its name: length, ticket number, columns.
inline constexpr qsizetype kRecordFixedBytes = 2 + 2 + 2 * kColumns;
inline constexpr qsizetype kMaxNameBytes = 0xFFFF;
// No file can hold more that a reader needs: 301 records with the longest names.
inline constexpr qsizetype kMaxUsefulBytes =
    kCountBytes + kMaxRecords * (kRecordFixedBytes + kMaxNameBytes);

inline qint16 readI16(const char* p) {
    return static_cast<qint16>(static_cast<quint16>(static_cast<unsigned char>(p[0])) |
                               static_cast<quint16>(static_cast<unsigned char>(p[1])) << 8);
}

} // namespace FareFormat

#pragma once

// Builds fare data files byte by byte for the tests, independently of the
// reader under test: the one fare-file writer of the tests.

#include "companion/Cp932.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <array>
#include <stdexcept>
#include <vector>

namespace fixture {

struct Record {
    QByteArray name; // code page 932 bytes
    qint16 ticket = 0;
    std::array<qint16, 151> columns{}; // 1..150
};

inline void putI16(QByteArray& out, int v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

// A file with `count` in its header and `records` after it (they may disagree).
inline QByteArray fareBytes(int count, const std::vector<Record>& records) {
    QByteArray out;
    putI16(out, count);
    for (const auto& r : records) {
        putI16(out, static_cast<int>(r.name.size()));
        out.append(r.name);
        putI16(out, r.ticket);
        for (int c = 1; c <= 150; ++c)
            putI16(out, r.columns[static_cast<size_t>(c)]);
    }
    return out;
}

// Record k of a made-up route: ASCII name "Stop k", ticket k, column c = k*1000+c
// (wrapping into 16 bits for the larger k).
inline Record numbered(int k) {
    Record r;
    r.name = QByteArray("Stop ") + QByteArray::number(k);
    r.ticket = static_cast<qint16>(k);
    for (int c = 1; c <= 150; ++c)
        r.columns[static_cast<size_t>(c)] = static_cast<qint16>(k * 1000 + c);
    return r;
}

inline std::vector<Record> route(int n) {
    std::vector<Record> v;
    for (int k = 1; k <= n; ++k)
        v.push_back(numbered(k));
    return v;
}

inline QByteArray fareBytes(const std::vector<Record>& records) {
    return fareBytes(static_cast<int>(records.size()), records);
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

} // namespace fixture

// A stop of a fare file: its name and the values of columns 1.. (the rest 0).
struct TestStop {
    QString name;
    std::vector<qint16> columns;
};

// Writes <dir>/<route>.hy3 with `stops`, ticket numbers 1, 2, ...
inline void writeFareFile(const QString& dir, const QString& route,
                          const std::vector<TestStop>& stops) {
    std::vector<fixture::Record> records;
    for (size_t k = 0; k < stops.size(); ++k) {
        fixture::Record r;
        r.name = Cp932::encodeLenient(stops[k].name);
        r.ticket = static_cast<qint16>(k + 1);
        for (size_t c = 0; c < stops[k].columns.size() && c < 150; ++c)
            r.columns[c + 1] = stops[k].columns[c];
        records.push_back(r);
    }
    if (!fixture::writeFile(QDir(dir).filePath(route + QStringLiteral(".hy3")),
                            fixture::fareBytes(records)))
        throw std::runtime_error("cannot write the fare file");
}

// N stops named "停留所k" whose column 1 holds 10 × k.
inline std::vector<TestStop> numberedStops(int n) {
    std::vector<TestStop> v;
    for (int k = 1; k <= n; ++k)
        v.push_back({QStringLiteral("停留所%1").arg(k), {static_cast<qint16>(10 * k)}});
    return v;
}

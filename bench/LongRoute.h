#pragma once

// The longest route a fare file holds, as the benchmarks open it: 301 stops
// with names of 6 to 14 characters drawn from 600 different ones (more than
// real routes use, so that the stop-name probe draws a character for most
// names). Stop k issues ticket k (none above the 40 cells) and shows the
// fares of the tickets issued so far.

#include "Headless.h"
#include "companion/Cp932.h"
#include "support/FareFile.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench {

constexpr int kLongRouteStops = 301;

inline QString longRouteCharacters() {
    QString pool;
    for (char16_t c = 0x4E00; pool.size() < 560; c += 7)
        if (Cp932::encode(QString(QChar(c))))
            pool += QChar(c);
    for (char16_t c = 0x30A2; c <= 0x30F3 && pool.size() < 600; ++c)
        pool += QChar(c);
    return pool;
}

inline QByteArray longRouteBytes() {
    const QString pool = longRouteCharacters();
    std::vector<fixture::Record> route(kLongRouteStops);
    qsizetype next = 0;
    for (int k = 1; k <= kLongRouteStops; ++k) {
        fixture::Record& r = route[static_cast<size_t>(k - 1)];
        QString name;
        for (int i = 0; i < 6 + k % 9; ++i)
            name += pool[next++ % pool.size()];
        r.name = *Cp932::encode(name);
        r.ticket = static_cast<qint16>(k <= 40 ? k : 0);
        for (int c = 1; c <= std::min(k, 40); ++c)
            r.columns[static_cast<size_t>(c)] = static_cast<qint16>(100 + 10 * (k - c));
    }
    return fixture::fareBytes(route);
}

inline bool writeLongRoute(const QString& path) {
    return fixture::writeFile(path, longRouteBytes());
}

// The main of a benchmark over the long route: it is written into a
// temporary folder, its path put in `routeFile`, and every benchmark run.
inline int runOnLongRoute(int argc, char** argv, QString& routeFile) {
    useHeadlessDefaults();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    routeFile = dir.filePath(QStringLiteral("301.hy3"));
    if (!writeLongRoute(routeFile))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench

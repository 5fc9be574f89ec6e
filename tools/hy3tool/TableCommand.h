#pragma once

// hy3tool table FILE.hy3 -o TABLE.pdf|TABLE.csv [--boarding-down] [--a3]:
// the route's fare table as operators print it. `save(path, bytes)` writes
// a file whole or not at all and returns 0, or says why and returns non-zero.
// Returns 0 when written, 1 when the route does not load or the table cannot
// be written, 2 on a usage error.

#include <QByteArray>
#include <QStringList>

#include <functional>

int tableCommand(const QStringList& args,
                 const std::function<int(const QString&, const QByteArray&)>& save);

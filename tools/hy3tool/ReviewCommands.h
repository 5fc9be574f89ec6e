#pragma once

// hy3tool's route review commands; `args` are the words after the command.

#include <QStringList>

// lint FILE.hy3 [--json] [--sound-column N]: 0 when the file loads (warnings
// or not), 1 when it does not, 2 on a usage error.
int lintCommand(const QStringList& args);

// diff A.hy3 B.hy3 [--fares] [--csv]: 0 and nothing printed when the routes
// (with --fares: what their passengers pay) are equal,
// 1 with the list of changes otherwise, 2 when a file does not load or on a
// usage error.
int diffCommand(const QStringList& args);

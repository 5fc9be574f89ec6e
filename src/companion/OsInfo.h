#pragma once

#include <QString>

// The operating system's name, e.g. "Debian GNU/Linux 12 (bookworm)": the
// PRETTY_NAME of os-release, else its NAME, else Qt's product name. Callers
// only compare it with the names of systems that need special handling.
QString GetOsInfo();

// The same from the os-release file at `path`; for tests.
QString GetOsInfoFrom(const QString& path);

#pragma once

// Opening and saving the editor's route: the fare file (.hy3) or its CSV
// form (.csv), chosen by the name's ending.

#include "hy3tool/Hy3Csv.h"

#include <QString>

#include <optional>
#include <vector>

namespace edit {

bool isCsvPath(const QString& path);

// The most a route's file may hold, in either form: what openRoute reads at most.
inline constexpr qint64 kMaxRouteFileBytes = hy3::kMaxCsvBytes;
static_assert(kMaxRouteFileBytes > FareFormat::kMaxUsefulBytes);

// The file name of `path` as the editor shows it in its title and messages:
// control characters as their pictures (see ShowControls).
QString shownName(const QString& path);

// The route in `path`, or why it cannot be opened (in Japanese). Only a
// regular file is read; a fare file must be exactly what the format
// allows, as hy3tool reads it.
std::optional<std::vector<hy3::Record>> openRoute(const QString& path, QString* why);

// Writes the route as a whole or not at all: the old file stays as it was
// when any step fails (a full disk included). Returns why it failed, in
// Japanese, or nullopt.
std::optional<QString> saveRoute(const QString& path, const std::vector<hy3::Record>& records);

} // namespace edit

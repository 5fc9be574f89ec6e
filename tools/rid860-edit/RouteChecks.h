#pragma once

// The route review run over the route being edited: its findings with the
// cell each one is about and a Japanese heading for the list under the grid.

#include "hy3tool/Hy3Csv.h"
#include "hy3tool/RouteLint.h"

#include <QHash>
#include <QString>

#include <vector>

namespace edit {

struct CheckedFinding {
    review::Finding finding;
    int row = -1;    // the grid's row, -1 for the route as a whole
    int column = -1; // the grid's column, -1 for none
    QString text;    // the line of the list
};

struct RouteChecks {
    std::vector<CheckedFinding> findings;
    QHash<quint32, QString> marks; // RouteModel::cellKey → the lines about that cell
};

RouteChecks checkRoute(const std::vector<hy3::Record>& records, const review::LintOptions& options);

// The heading of a finding's kind ("fare-range" → "運賃が表示桁を越える").
QString kindHeading(const QString& kind);

} // namespace edit

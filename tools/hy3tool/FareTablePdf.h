#pragma once

// The fare table printed as an operator posts it: landscape pages of A4 or
// A3, the stops' names upright over the columns, the boarding stops with
// their ticket numbers, a fare in each cell of the triangle. A route too
// large for one readable page is cut into as many pages as it needs, each
// with its own headings. Needs a QGuiApplication (fonts).

#include "FareTable.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace faretable {

enum class Paper { A4, A3 };

struct PrintOptions {
    Orientation orientation = Orientation::AlightingDown;
    Paper paper = Paper::A4;
    QString title; // the route's name, above the table
};

// The PDF's bytes.
QByteArray tablePdf(const std::vector<hy3::Record>& route, const PrintOptions& options);

// How many pages the table takes (the PDF's are these).
int tablePages(const std::vector<hy3::Record>& route, const PrintOptions& options);

// Page `page` (1..tablePages) drawn as in the PDF, margins included, at
// `dpi` dots per inch: a picture of what will be printed.
QImage tablePage(const std::vector<hy3::Record>& route, const PrintOptions& options, int page,
                 int dpi = 100);

} // namespace faretable

#pragma once

// PNG files of large pictures, written fast: a sheet of a long route holds
// 64 million pixels of flat colours, which the general writer filters every
// way it knows and compresses hard; here each row of a picture above 16
// million pixels is filtered against its left neighbour only and compressed
// lightly. A 301-stop sheet comes out
// 6.7 MB instead of Qt's 4.2 MB, written in 0.6 s instead of 2 s (bench_review).

#include <QIODevice>
#include <QImage>
#include <QString>

#include <optional>

// Writes `image` (any format; RGB888 is written as it is) to `out`; returns
// why not on failure.
std::optional<QString> WritePng(const QImage& image, QIODevice& out);

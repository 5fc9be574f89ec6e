#include "PngFile.h"

#include <png.h>

#include <csetjmp>

namespace {

constexpr qint64 kLargePixels = 16'000'000;

struct Sink {
    QIODevice* out = nullptr;
    bool failed = false;
};

void writeData(png_structp png, png_bytep data, png_size_t n) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (!sink->failed &&
        sink->out->write(reinterpret_cast<const char*>(data), qint64(n)) != qint64(n))
        sink->failed = true;
}

void flushData(png_structp) {}

} // namespace

std::optional<QString> WritePng(const QImage& image, QIODevice& out) {
    if (image.isNull())
        return QStringLiteral("no picture");
    const QImage rgb = image.format() == QImage::Format_RGB888
                           ? image
                           : image.convertToFormat(QImage::Format_RGB888);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return QStringLiteral("out of memory");
    png_infop info = png_create_info_struct(png);
    Sink sink{&out};
    // libpng reports its own failures by a long jump back here; nothing
    // below owns anything that such a jump would leak.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return QStringLiteral("the PNG library failed");
    }
    png_set_write_fn(png, &sink, writeData, flushData);
    png_set_IHDR(png, info, png_uint_32(rgb.width()), png_uint_32(rgb.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Small pictures (one stop, a short route) get the usual care, which
    // costs little there and keeps files for documents small.
    if (qint64(rgb.width()) * rgb.height() > kLargePixels) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(png, 1);
    }
    png_write_info(png, info);
    for (int y = 0; y < rgb.height() && !sink.failed; ++y)
        png_write_row(png, const_cast<png_bytep>(rgb.constScanLine(y)));
    if (!sink.failed)
        png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (sink.failed)
        return out.errorString().isEmpty() ? QStringLiteral("the picture could not be written")
                                           : out.errorString();
    return std::nullopt;
}

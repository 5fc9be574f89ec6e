#include "backlight/PanelImageLoader.h"

#include "companion/UserFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

int codeOfErrno(int e) {
    switch (e) {
    case ENOENT:
        return 53;
    case EACCES:
    case EPERM:
        return 75;
    case EISDIR:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return 76;
    case ENOMEM:
        return 7;
    default:
        return 57;
    }
}

PanelImageLoad failed(int code) {
    return PanelImageLoad{QImage(), code};
}

quint32 le32(const QByteArray& b, qsizetype at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

quint16 le16(const QByteArray& b, qsizetype at) {
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

// Qt's BMP and JPEG readers fill the rows a short file lacks with whatever
// the image's memory held, and call it a picture. These say whether the
// file holds all the data its own header promises.
bool bmpDataComplete(const QByteArray& b) {
    if (b.size() < 26 || !b.startsWith("BM"))
        return true; // not a BMP the checks below can judge; Qt decides
    const quint32 offset = le32(b, 10);
    const quint32 header = le32(b, 14);
    qint64 width = 0, height = 0, bits = 0, compression = 0, imageSize = 0;
    if (header == 12) { // the old OS/2 header
        width = le16(b, 18);
        height = le16(b, 20);
        bits = le16(b, 24);
    } else if (header >= 40 && b.size() >= 38) {
        width = qint32(le32(b, 18));
        height = std::abs(qint64(qint32(le32(b, 22))));
        bits = le16(b, 28);
        compression = le32(b, 30);
        imageSize = le32(b, 34);
    } else {
        return false;
    }
    if (width <= 0 || height <= 0 || bits <= 0 || offset > quint64(b.size()))
        return false;
    // Run-length coded rows have no fixed size: their own count must be there.
    if (compression == 1 || compression == 2)
        return imageSize == 0 ? offset < quint64(b.size()) : offset + imageSize <= b.size();
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    return offset + rowBytes * height <= b.size();
}

bool jpegDataComplete(const QByteArray& b) {
    if (!b.startsWith("\xFF\xD8"))
        return true;
    // The scan data of the last scan must be followed by the end-of-image
    // marker; a thumbnail's own markers come before the picture's scans.
    const qsizetype scan = b.lastIndexOf("\xFF\xDA");
    return scan >= 0 && b.indexOf("\xFF\xD9", scan) >= 0;
}

} // namespace

PanelImageLoad PanelImageLoader::load(const QString& path) {
    if (path.isEmpty())
        return failed(53);
    UserFile::Failure why;
    std::optional<QByteArray> read = UserFile::read(path, kMaxFileBytes, &why);
    switch (why.error) {
    case UserFile::Error::None:
        break;
    case UserFile::Error::Missing:
    case UserFile::Error::Unreadable:
        return failed(codeOfErrno(why.osError));
    case UserFile::Error::Folder:
        return failed(76);
    case UserFile::Error::NotRegular:
        return failed(75);
    case UserFile::Error::TooLarge:
        return failed(7);
    }
    QByteArray bytes = std::move(*read);

    // Formats that cannot tell their size up front are still held to the
    // same bound while they decode.
    QImageReader::setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return failed(481);
    if (qint64(size.width()) * size.height() > kMaxPixels)
        return failed(7);
    const QByteArray format = reader.format();
    if ((format == "bmp" && !bmpDataComplete(bytes)) ||
        (format == "jpeg" && !jpegDataComplete(bytes)))
        return failed(481);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return failed(reader.error() == QImageReader::DeviceError ? 57 : 481);
    return PanelImageLoad{image, 0};
}

#include "backlight/PanelImageLoader.h"

#include "companion/UserFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>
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

} // namespace

PanelImageLoad PanelImageLoader::load(const QString& path) {
    if (path.isEmpty())
        return failed(53);
    UserFile::Error error = UserFile::Error::None;
    int osError = 0;
    std::optional<QByteArray> read = UserFile::read(path, kMaxFileBytes, &error, &osError);
    switch (error) {
    case UserFile::Error::None:
        break;
    case UserFile::Error::Missing:
    case UserFile::Error::Unreadable:
        return failed(codeOfErrno(osError));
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
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return failed(reader.error() == QImageReader::DeviceError ? 57 : 481);
    return PanelImageLoad{image, 0};
}

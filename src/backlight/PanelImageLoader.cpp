#include "backlight/PanelImageLoader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failed(codeOfErrno(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failed(codeOfErrno(errno));
    if (S_ISDIR(st.st_mode))
        return failed(76);
    if (!S_ISREG(st.st_mode))
        return failed(75);
    if (st.st_size > kMaxFileBytes)
        return failed(7);

    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(codeOfErrno(errno));
        if (n == 0)
            break; // shrunk meanwhile: what is there is read
        got += n;
    }
    bytes.truncate(got);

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

#pragma once

#include <QImage>
#include <QString>

// Reads a user panel picture in any format Qt reads (BMP, GIF, JPEG, PNG
// among them). Failures come back as the error codes the backlight's failure
// message explains; the loader's own failures map onto them so:
//
//   53   file not found     the file vanished between the existence test and the read (ENOENT)
//   75   path/file access   no permission (EACCES, EPERM), or not a regular file: a FIFO or a
//                           device is never read, so it cannot block
//   76   path not found     a folder where the file should be, or a path through a non-folder
//                           (EISDIR, ENOTDIR, ELOOP, ENAMETOOLONG)
//   57   device I/O error   the read itself failed (EIO and other read errors)
//   481  not a picture      no image format recognises the bytes, or the image data is broken
//   7    out of memory      the file is larger than kMaxFileBytes, or its header claims more
//                           than kMaxPixels pixels: refused before anything is allocated
struct PanelImageLoad {
    QImage image; // null unless code is 0
    int code = 0;
};

class PanelImageLoader {
public:
    static constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
    // 8192 × 4096 and the like; a panel is 624 × 341.
    static constexpr qint64 kMaxPixels = 32LL * 1024 * 1024;

    static PanelImageLoad load(const QString& path);
};

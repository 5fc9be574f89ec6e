#include "display/PanelPictureBuiltIn.h"

#include "display/PanelPicture.h"

#include <QResource>

// Outside any namespace, as Qt's resource initialiser must be; a resource in a
// static library is dropped by the linker unless something calls it.
static void initBuiltInPanelResource() {
    Q_INIT_RESOURCE(builtin_panel);
}

namespace PanelPicture {

QImage builtIn() {
    // Drawing the picture's captions would load faces of their own at
    // start-up, before the first paint; the build drew it once already and
    // kept its pixels as they lie in memory, uncompressed, so that they are
    // taken as they are.
    initBuiltInPanelResource();
    const QResource kept(QStringLiteral(":/display/builtin-panel.rgb32"));
    constexpr qint64 kBytes = qint64(kWidth) * kHeight * 4;
    if (kept.isValid() && kept.compressionAlgorithm() == QResource::NoCompression &&
        kept.size() == kBytes)
        return QImage(kept.data(), kWidth, kHeight, kWidth * 4, QImage::Format_RGB32);
    return draw();
}

} // namespace PanelPicture

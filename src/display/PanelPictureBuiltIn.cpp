#include "display/PanelPictureBuiltIn.h"
#include "display/PanelPicture.h"

// Outside any namespace, as Qt's resource initialiser must be; a resource in a
// static library is dropped by the linker unless something calls it.
static void initBuiltInPanelResource() {
    Q_INIT_RESOURCE(builtin_panel);
}

namespace PanelPicture {

QImage builtIn() {
    // Drawing the picture's captions would load three faces of their own at
    // start-up, before the first paint; the build drew it once already.
    initBuiltInPanelResource();
    QImage kept(QStringLiteral(":/display/builtin-panel.png"));
    if (kept.size() == QSize(kWidth, kHeight))
        return kept.convertToFormat(QImage::Format_RGB32);
    return draw();
}

} // namespace PanelPicture

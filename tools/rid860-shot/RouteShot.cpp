#include "RouteShot.h"

#include "app/Program.h"
#include "companion/DisplayFonts.h"
#include "fare/DataIo.h"
#include "fare/RouteSetUp.h"

#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QPainter>

RouteShot::RouteShot(const QString& settingsPath)
    : program_(std::make_unique<Program>(QStringLiteral("rid860"), settingsPath)) {
    program_->start();
}

RouteShot::~RouteShot() = default;

std::optional<QString> RouteShot::load(const QString& path) {
    QByteArray bytes;
    if (auto error = ReadFareFile(path, bytes))
        return error;
    return PutRoute(*program_, bytes, RouteTextOfFile(path), count_);
}

std::optional<QString> PutRoute(Program& program, const QByteArray& bytes, const QString& routeText,
                                int& count) {
    int n = 0;
    try {
        n = ParseFareData(bytes.constData(), bytes.size(), program.stopTable());
    } catch (const RidError& e) {
        return e.description();
    }
    if (n == 0)
        return QStringLiteral("the route has no stops");
    count = n;
    // What a route set leaves behind, from section 1; the cells are at 0 since
    // the start, and section 1 writes every one of them.
    program.routeState() =
        RouteSetState(program.routeState(), routeText, 1, n,
                      RouteSetTicketDate(program.options(), QDate::currentDate()));
    return std::nullopt;
}

void RouteShot::setLateNight(bool on) {
    program_->controlPanel().Check2->setChecked(on);
}

void RouteShot::show(int k) {
    ShowStop(*program_, k);
}

void ShowStop(Program& program, int k) {
    program.routeState().CurrentIndex = static_cast<qint16>(k - 1);
    program.presentation().DispData(k);
    program.stopName().holdAtStart();
}

QImage RouteShot::stop(int k) {
    show(k);
    return program_->mainWindow().grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QSize RouteShot::sheetSize(int count, int columns, QSize stopSize) {
    const int cols = std::max(1, std::min(columns, count));
    const int rows = (count + cols - 1) / cols;
    return {kGap + cols * (stopSize.width() + kGap),
            kGap + rows * (stopSize.height() + kCaptionHeight + kGap)};
}

QImage RouteShot::sheet(int columns) {
    const int cols = std::max(1, std::min(columns, count_));
    Form1& window = program_->mainWindow();
    const QSize tile = window.size();
    // Three bytes a pixel are what the picture file keeps; a sheet of a long
    // route is large.
    QImage out(sheetSize(count_, cols, tile), QImage::Format_RGB888);
    out.fill(Qt::white);
    QPainter p(&out);
    QFont font(DisplayFonts::gothic());
    font.setPixelSize(16);
    for (int k = 1; k <= count_; ++k) {
        const int col = (k - 1) % cols, row = (k - 1) / cols;
        const int x = kGap + col * (tile.width() + kGap);
        const int y = kGap + row * (tile.height() + kCaptionHeight + kGap);
        show(k);
        // Straight onto the sheet, with what grab() would draw into a picture of
        // its own: the corners outside the window's rounded outline included.
        window.render(&p, QPoint(x, y), QRegion(),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
        p.setFont(font);
        p.setPen(Qt::black);
        const QRect caption(x + 4, y + tile.height(), tile.width() - 8, kCaptionHeight);
        p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(
                       QStringLiteral("%1  %2").arg(k).arg(program_->stopTable()[k].Name),
                       Qt::ElideRight, caption.width()));
    }
    return out;
}

QString RouteTextOfFile(const QString& path) {
    const QString base = QFileInfo(path).fileName();
    qsizetype n = 0;
    while (n < base.size() && n < 5 && base[n] >= u'0' && base[n] <= u'9')
        ++n;
    return base.left(n);
}

/*
 * Draws check box and radio captions by hand so that they wrap, and leaves room in them for lists
 * laid over their blank runs. Painting, layout and the fit test each walk the same pieces with the
 * same gap, so a change to one must be made in all three. The lists are siblings of the check box:
 * their geometry is in the parent's coordinates, while painting works in the button's own.
 */
#include "options/Captions.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
constexpr int kPieceGap = 3;

void initOption(const QAbstractButton* b, QStyleOptionButton& opt) {
    opt.initFrom(b);
    opt.state |= b->isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    opt.state |= b->isChecked() ? QStyle::State_On : QStyle::State_Off;
    // With no text the style draws the indicator alone, and paintCaption writes the caption
    // itself.
    opt.text.clear();
}

bool isRadio(const QAbstractButton* b) {
    return qobject_cast<const QRadioButton*>(b) != nullptr;
}

void paintCaption(QAbstractButton* b, const std::vector<QWidget*>& overlays) {
    QPainter p(b);
    QStyleOptionButton opt;
    initOption(b, opt);
    const bool radio = isRadio(b);
    b->style()->drawControl(radio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &opt, &p, b);
    const QRect r = captionRect(b);
    p.setPen(b->palette().color(b->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                QPalette::WindowText));
    if (overlays.empty()) {
        p.drawText(r, kTextFlags, b->text());
        return;
    }
    const QStringList pieces = captionPieces(b->text());
    const QFontMetrics fm(b->font());
    int x = r.left();
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Piece i stands right of overlay i - 1. Pieces beyond the last overlay follow the one
        // before without a gap.
        if (i > 0 && size_t(i - 1) < overlays.size()) {
            const QWidget* o = overlays[size_t(i - 1)];
            // Subtracting b->x() turns the overlay's edge into button coordinates: a list ending
            // at 245 over a button at 19 puts the next piece at 245 + 1 - 19 + 3 = 230, unless the
            // text before it already reaches further.
            x = std::max(x + kPieceGap, o->geometry().right() + 1 - b->x() + kPieceGap);
        }
        p.drawText(QRect(x, r.top(), fm.horizontalAdvance(pieces[i]) + 1, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, pieces[i]);
        x += fm.horizontalAdvance(pieces[i]);
    }
}

} // namespace

void CaptionCheck::paintEvent(QPaintEvent*) {
    paintCaption(this, overlays);
}
void CaptionRadio::paintEvent(QPaintEvent*) {
    paintCaption(this, {});
}

QStringList captionPieces(const QString& text) {
    // One ideographic space splits the caption, alone or mixed with ordinary ones, but ordinary
    // spaces split it only from two in a row. Empty parts are dropped, so a caption that begins
    // with blanks still has its first word left of the first overlay.
    static const QRegularExpression blanks(
        QStringLiteral("[ \\x{3000}]*\\x{3000}[ \\x{3000}]*|  +"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

QRect captionRect(const QAbstractButton* b) {
    QStyleOptionButton opt;
    initOption(b, opt);
    const QStyle::SubElement e =
        isRadio(b) ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents;
    return b->style()->subElementRect(e, &opt, b);
}

void layoutAroundOverlays(CaptionCheck* c, int maxRight) {
    const QStringList pieces = captionPieces(c->text());
    const QFontMetrics fm(c->font());
    int x = c->x() + captionRect(c).left(); // in the parent's coordinates
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0 && size_t(i - 1) < c->overlays.size()) {
            QWidget* o = c->overlays[size_t(i - 1)];
            // A list that already leaves room for the piece before it keeps its place; none is
            // moved left.
            if (o->x() < x + kPieceGap)
                o->move(x + kPieceGap, o->y());
            x = std::max(x + kPieceGap, o->geometry().right() + 1 + kPieceGap);
        }
        x += fm.horizontalAdvance(pieces[i]);
    }
    // The limit is a right edge, not a width: with c at 19 and maxRight 510 the result is at most
    // 492 wide.
    if (x > c->geometry().right())
        c->resize(std::min(x, maxRight) - c->x() + 1, c->height());
}

bool captionFits(const QWidget* w) {
    const QFontMetrics fm(w->font());
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return fm.horizontalAdvance(g->title()) <= g->width() - 12;
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty())
            return true;
        const QRect r = l->contentsRect();
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect need = fm.boundingRect(r, flags, l->text());
        return need.width() <= r.width() && need.height() <= r.height();
    }
    // This must come before the general button test, which a CaptionCheck also passes and which
    // measures plain wrapped text. The cast is dynamic_cast because CaptionCheck has no Q_OBJECT
    // for qobject_cast to work with.
    if (const auto* c = dynamic_cast<const CaptionCheck*>(w); c && !c->overlays.empty()) {
        const QStringList pieces = captionPieces(c->text());
        int x = captionRect(c).left();
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0 && size_t(i - 1) < c->overlays.size())
                x = std::max(x + kPieceGap, c->overlays[size_t(i - 1)]->geometry().right() + 1 -
                                                c->x() + kPieceGap);
            x += fm.horizontalAdvance(pieces[i]);
        }
        return x <= c->width() && fm.height() <= c->height();
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (qobject_cast<const QPushButton*>(b)) {
            const QRect need = fm.boundingRect(QRect(0, 0, b->width() - 4, b->height()),
                                               Qt::AlignCenter, b->text());
            return need.width() <= b->width() - 4 && need.height() <= b->height();
        }
        const QRect r = captionRect(b);
        const QRect need = fm.boundingRect(r, kTextFlags, b->text());
        // The width is held to the caption area, but the height may use the whole button.
        return need.width() <= r.width() && need.height() <= b->height();
    }
    // Other kinds of widget count as fitting, so fitCaption leaves their font alone.
    return true;
}

void fitCaption(QWidget* w, int smallest) {
    QFont f = w->font();
    // A font sized in points reports a pixel size of -1, which ends the loop at once, so the
    // widget's font must be set in pixels for this to shrink it.
    while (!captionFits(w) && f.pixelSize() > smallest) {
        f.setPixelSize(f.pixelSize() - 1);
        w->setFont(f);
    }
}

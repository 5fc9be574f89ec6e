#include "ticket/TicketRenderer.h"

#include "companion/DisplayFonts.h"

#include <QFont>
#include <QFontMetrics>

#include <memory>

#include <zint.h>

namespace {

int zintSymbology(TicketElement::Symbology s) {
    using S = TicketElement::Symbology;
    switch (s) {
    case S::Codabar:
        return BARCODE_CODABAR;
    case S::Itf:
        return BARCODE_C25INTER;
    case S::Code39:
        return BARCODE_CODE39;
    case S::Code128:
        return BARCODE_CODE128;
    }
    return BARCODE_CODABAR;
}

QString family(TicketElement::Font f) {
    switch (f) {
    case TicketElement::Font::Gothic:
        return DisplayFonts::gothic();
    case TicketElement::Font::Mincho:
        return DisplayFonts::mincho();
    case TicketElement::Font::PGothic:
        return DisplayFonts::pGothic();
    }
    return DisplayFonts::gothic();
}

void drawText(QPainter& p, const TicketElement& e, const TicketFields& f, int surfaceWidth) {
    QString text = e.text.expand(f);
    if (text.isEmpty())
        return;
    QFont font(family(e.font));
    font.setPixelSize(e.size);
    font.setBold(e.bold);
    p.setFont(font);
    p.setPen(e.colour);
    const QFontMetrics fm(font);
    // Only what the ticket can show is measured and shaped: a stop name may
    // hold 32,767 characters, and shaping all of them at every step would
    // stall the panel for what the clip throws away.
    const TicketTextCost cost = ticketTextCost(e, surfaceWidth);
    text = clipTicketText(text, fm, cost.room, cost.glyphs, e.align);
    const int w = fm.horizontalAdvance(text);
    int x = e.x;
    if (e.align == TicketElement::Align::Center)
        x -= w / 2;
    else if (e.align == TicketElement::Align::Right)
        x -= w;
    // y is the top of the text: the plugin places boxes, not baselines.
    p.drawText(x, e.y + fm.ascent(), text);
}

// Lines and boxes are filled rectangles so that a width of n covers exactly n
// pixels on every renderer, with no antialiased fringe.
void drawLine(QPainter& p, const TicketElement& e) {
    const int w = e.penWidth;
    if (e.y == e.y2) {
        const int x0 = std::min(e.x, e.x2), x1 = std::max(e.x, e.x2);
        p.fillRect(x0, e.y - (w - 1) / 2, x1 - x0 + 1, w, e.colour);
    } else if (e.x == e.x2) {
        const int y0 = std::min(e.y, e.y2), y1 = std::max(e.y, e.y2);
        p.fillRect(e.x - (w - 1) / 2, y0, w, y1 - y0 + 1, e.colour);
    } else {
        p.setPen(QPen(e.colour, w));
        p.drawLine(e.x, e.y, e.x2, e.y2);
    }
}

void drawBox(QPainter& p, const TicketElement& e) {
    if (e.fill)
        p.fillRect(e.x, e.y, e.w, e.h, *e.fill);
    const int t = std::min({e.penWidth, e.w, e.h});
    if (t <= 0)
        return;
    p.fillRect(e.x, e.y, e.w, t, e.colour);
    p.fillRect(e.x, e.y + e.h - t, e.w, t, e.colour);
    p.fillRect(e.x, e.y, t, e.h, e.colour);
    p.fillRect(e.x + e.w - t, e.y, t, e.h, e.colour);
}

void drawBarcode(QPainter& p, const TicketElement& e, const TicketFields& f, int surfaceWidth) {
    const std::optional<std::vector<bool>> bars =
        encodeBarcode(e.symbology, e.text.expand(f).toLatin1());
    if (!bars)
        return;
    const std::vector<bool>& m = *bars;
    // Values beyond the ranges the plugin was checked for may make the code
    // wider than its place; half a code would only be misread.
    if (e.x + (int(m.size()) + TicketElement::kQuietModules) * e.module > surfaceWidth)
        return;
    for (std::size_t i = 0; i < m.size();) {
        if (!m[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < m.size() && m[j])
            ++j;
        p.fillRect(e.x + int(i) * e.module, e.y, int(j - i) * e.module, e.h, e.colour);
        i = j;
    }
}

} // namespace

QString clipTicketText(const QString& text, const QFontMetrics& fm, int room, qint64 glyphs,
                       TicketElement::Align align) {
    // Characters are taken from the end the text grows from: a left-aligned
    // text loses its tail, a right-aligned one its head, a centred one both.
    // One character more than fits is kept, since it shows in part.
    auto fit = [&](const QString& s, bool fromEnd, int width) {
        int used = 0;
        qsizetype n = 0;
        while (n < s.size() && used <= width && n < glyphs) {
            const qsizetype at = fromEnd ? s.size() - 1 - n : n;
            qsizetype len = 1;
            if (!fromEnd && s[at].isHighSurrogate() && at + 1 < s.size())
                len = 2;
            if (fromEnd && s[at].isLowSurrogate() && at > 0)
                len = 2;
            used += fm.horizontalAdvance(s.mid(fromEnd ? at - len + 1 : at, len));
            n += len;
        }
        return fromEnd ? s.right(n) : s.left(n);
    };
    switch (align) {
    case TicketElement::Align::Left:
        return fit(text, false, room);
    case TicketElement::Align::Right:
        return fit(text, true, room);
    case TicketElement::Align::Center: {
        // A centred text shows its middle: keep as much on either side of it
        // as half the room holds.
        const qsizetype mid = text.size() / 2;
        glyphs = (glyphs + 1) / 2;
        return fit(text.left(mid), true, room / 2) + fit(text.mid(mid), false, room / 2);
    }
    }
    return text;
}

std::optional<std::vector<bool>> encodeBarcode(TicketElement::Symbology symbology,
                                               const QByteArray& data, QString* error) {
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s || data.isEmpty())
        return std::nullopt;
    s->symbology = zintSymbology(symbology);
    s->show_hrt = 0;
    const int rc = ZBarcode_Encode(
        s.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    if (rc >= ZINT_ERROR || s->rows != 1 || s->width <= 0) {
        if (error)
            *error = QString::fromLatin1(s->errtxt);
        return std::nullopt;
    }
    std::vector<bool> modules(static_cast<std::size_t>(s->width));
    for (int i = 0; i < s->width; ++i)
        modules[static_cast<std::size_t>(i)] = (s->encoded_data[0][i >> 3] >> (i & 7)) & 1;
    return modules;
}

void drawTicket(QPainter& p, const TicketPlugin& plugin, TicketFields fields) {
    DisplayFonts::install();
    fields.companies = plugin.companies;
    p.save();
    p.setClipRect(0, 0, plugin.width(), plugin.height());
    for (const TicketElement& e : plugin.elements) {
        switch (e.kind) {
        case TicketElement::Kind::Text:
            drawText(p, e, fields, plugin.width());
            break;
        case TicketElement::Kind::Line:
            drawLine(p, e);
            break;
        case TicketElement::Kind::Box:
            drawBox(p, e);
            break;
        case TicketElement::Kind::Barcode:
            drawBarcode(p, e, fields, plugin.width());
            break;
        }
    }
    p.restore();
}

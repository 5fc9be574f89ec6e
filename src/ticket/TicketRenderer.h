#pragma once

#include "ticket/TicketPlugin.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QPainter>

#include <optional>
#include <vector>

// The bars of a one-row bar code, true for a dark module, as libzint encodes
// `data`; nullopt (with libzint's reason in `error`) when the data cannot be
// written in that symbology.
std::optional<std::vector<bool>> encodeBarcode(TicketElement::Symbology symbology,
                                               const QByteArray& data, QString* error = nullptr);

// `text` cut to what `room` pixels can show in `fm`'s font, and to at most
// `glyphs` characters, judged character by character so that a long text is
// never measured whole.
QString clipTicketText(const QString& text, const QFontMetrics& fm, int room, qint64 glyphs,
                       TicketElement::Align align);

// Draws the plugin's elements in file order with `fields` (whose company
// names are taken from the plugin). The painter's device is the preview
// surface, in preview pixels from its top left; nothing outside the plugin's
// width and height is touched. A bar code whose data, once filled in, cannot
// be encoded (a negative number in ITF, say) is left out.
void drawTicket(QPainter& painter, const TicketPlugin& plugin, TicketFields fields);

#pragma once

// A ticket plugin (.4SP) is a text file of data: what the ticket can print,
// its remarks, its company names and a list of drawing elements placed in
// preview pixels. Nothing in it is run, loaded as a library or followed to
// another file; the reader below is the whole of its meaning. The format is
// described for plugin authors in docs/ticket-plugins.md.

#include "ticket/TicketTemplate.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

struct TicketElement {
    enum class Kind { Text, Line, Box, Barcode };
    enum class Align { Left, Center, Right };
    enum class Font { Gothic, Mincho, PGothic };
    enum class Symbology { Codabar, Itf, Code39, Code128 };

    Kind kind = Kind::Text;
    int line = 0; // where it stands in the file, for messages
    int x = 0, y = 0;
    int x2 = 0, y2 = 0;         // Line: the end point
    int w = 0, h = 0;           // Box: size; Barcode: h is the bar height
    int penWidth = 1;           // Line, Box
    QColor colour = Qt::black;  // ink
    std::optional<QColor> fill; // Box
    int size = 12;              // Text: pixel size
    bool bold = false;
    Align align = Align::Left;
    Font font = Font::Gothic;
    int module = 2; // Barcode: pixels per narrow bar
    // White modules a reader needs on either side of a bar code.
    static constexpr int kQuietModules = 10;
    Symbology symbology = Symbology::Codabar;
    TicketTemplate text; // Text: what is printed; Barcode: the data
};

struct TicketPlugin {
    static constexpr int kFormatVersion = 1;
    static constexpr qsizetype kMaxFileBytes = 64 * 1024;
    static constexpr int kMaxSize = 1000; // preview width and height
    static constexpr int kMaxElements = 256;
    static constexpr int kMaxCompanies = 32;
    static constexpr int kMaxCompanyChars = 40;
    static constexpr int kMaxLineChars = 1000;
    static constexpr int kMaxBarcodes = 16;
    // The most all texts of a plugin may cost together (see TicketTextCost):
    // what keeps one drawing within a frame or two of the window thread.
    static constexpr qint64 kMaxTextArea = 750'000;
    static constexpr qint64 kMaxGlyphs = 16'000;

    // The fourteen capability fields in the order the options page reads
    // them (field 1 is always 0; field 14 is the number of company names).
    std::array<qint32, 14> fields{};
    int width() const { return fields[1]; }
    int height() const { return fields[2]; }

    QString remarks; // lines joined by "\n"
    QStringList companies;
    std::vector<TicketElement> elements;
};

// What drawing one text may cost, as the reader bounds it. The text's room is
// the width from x to the edge it grows towards (both edges when centred);
// it shows at most one character for every quarter of its size in that room,
// and no more than its template can print. Its area is the room it can fill
// times its size: the pixels its glyphs may cover.
struct TicketTextCost {
    int room = 0;
    qint64 glyphs = 0;
    qint64 area = 0;
};
TicketTextCost ticketTextCost(const TicketElement& e, int surfaceWidth);

struct TicketPluginError {
    int line = 0;  // 1-based; 0 for the file as a whole
    QString field; // the key or attribute at fault, empty when none
    QString message;
    // "line 12, field 'size': ..." as the check command and standard error show it.
    QString describe() const;
};

// Strict reading: any fault rejects the whole plugin. The text may be UTF-8
// (with or without a byte-order mark) or code page 932, with LF or CR LF.
std::optional<TicketPlugin> parseTicketPlugin(const QByteArray& bytes,
                                              TicketPluginError* error = nullptr);

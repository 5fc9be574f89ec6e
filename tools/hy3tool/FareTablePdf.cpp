/*
 * Lays out a route's fare triangle on landscape pages and paints them, either into a PDF or into a
 * picture of one page. The three public functions each configure a QPdfWriter with setUp, let
 * choose pick a Layout from it, and then count, picture or print that layout's pages. Because they
 * all measure on a writer set up the same way, the page count, the pictures and the PDF agree.
 * setUp has to come before choose, since the resolution and margins it sets decide the writer's
 * width and height. Rows and columns here are table positions, which rowStop and columnStop turn
 * into stops.
 */
#include "FareTablePdf.h"

#include "companion/Cp932.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace faretable {

namespace {

using Records = std::vector<hy3::Record>;

// Both the writer's resolution and the divisor of tablePage's scale, so the two must stay one
// constant. 1 mm is about 11.8 pixels.
constexpr int kDpi = 300;
constexpr double kMargin = 10; // mm, each side

// A length in the device's pixels: the PDF's 300 dpi, or a picture's.
double mm(const QPaintDevice& device, double v) {
    return v * device.logicalDpiY() / 25.4;
}

// Characters that lie across a line of text and stand upright in a column
// only when turned: long-vowel marks, dashes, brackets.
bool turnsUpright(char32_t c) {
    static const char32_t turned[] = {U'ー', U'－', U'―',  U'-',  U'〜', U'～', U'…',  U'(',
                                      U')',  U'（', U'）', U'「', U'」', U'［', U'］', U'→'};
    return std::find(std::begin(turned), std::end(turned), c) != std::end(turned);
}

QString nameOf(const hy3::Record& stop) {
    return Cp932::decodeLenient(stop.name);
}

// Sized in pixels, not points, so the size does not depend on the resolution of the device painted
// on. At least 1, because Qt refuses a pixel size of 0.
QFont tableFont(double pixels) {
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    return f;
}

// Where everything goes, for one font size: the table's rows and columns
// (the stops that have cells there: alighting stops 2.. and boarding stops
// ..n-1), how many fit a page, and the pages.
struct Layout {
    // The size before tableFont rounds it; drawPage makes its fonts from this same value, so they
    // match the ones measured.
    double font = 0;
    double cellWidth = 0, cellHeight = 0, lineHeight = 0;
    double labelWidth = 0, headingHeight = 0, titleHeight = 0;
    int rows = 0, columns = 0;               // of the table
    int rowsPerPage = 0, columnsPerPage = 0; // at least 1 each
    struct Page {
        // Table positions, not stops, and both ends are included.
        int firstRow, lastRow, firstColumn, lastColumn;
    };
    std::vector<Page> pages;
};

QPageSize pageSize(Paper paper) {
    return QPageSize(paper == Paper::A3 ? QPageSize::A3 : QPageSize::A4);
}

// The stop of table row r and column c: rows hold the later stop of each
// pair when alighting runs down, so row r is stop r + 1.
int rowStop(Orientation o, int r) {
    return o == Orientation::AlightingDown ? r + 1 : r;
}
int columnStop(Orientation o, int c) {
    return o == Orientation::AlightingDown ? c : c + 1;
}

// Holds exactly where the boarding stop comes before the alighting one. With alighting down, row 2
// is stop 3, so its columns 0 to 2 (stops 0 to 2) have cells and column 3, stop 3 itself, has
// none.
bool inTriangle(Orientation o, int r, int c) {
    return o == Orientation::AlightingDown ? c <= r : c >= r;
}

QString rowLabel(const Records& route, Orientation o, int r) {
    const hy3::Record& stop = route[static_cast<size_t>(rowStop(o, r))];
    // The ticket number goes with the boarding stop, so it is in the row label only when boarding
    // runs down; otherwise drawPage puts it over the column.
    return o == Orientation::BoardingDown ? stopLabel(stop) : nameOf(stop);
}

// Measures everything at one font size and cuts the table into page blocks. `width` and `height`
// are the area inside the margins, in the device's pixels.
Layout layoutFor(const Records& route, const PrintOptions& options, QPaintDevice& device,
                 double width, double height, double font) {
    Layout l;
    l.font = font;
    const QFontMetricsF fm(tableFont(font), &device);
    l.lineHeight = fm.height();
    l.cellWidth = fm.horizontalAdvance(QStringLiteral("8888")) + mm(device, 1.6);
    l.cellHeight = l.lineHeight + mm(device, 1.0);
    const int n = static_cast<int>(route.size());
    // Nobody alights at the first stop or boards at the last, so n stops need n - 1 rows and
    // columns; a route of one stop or none gets no pages.
    l.rows = l.columns = std::max(n - 1, 0);
    const Orientation o = options.orientation;
    double label = 0;
    // Counted in code points, as drawUpright gives each one a line of its own.
    qsizetype longest = 0;
    for (int r = 0; r < l.rows; ++r)
        label = std::max(label, fm.horizontalAdvance(rowLabel(route, o, r)));
    for (int c = 0; c < l.columns; ++c)
        longest =
            std::max(longest, nameOf(route[static_cast<size_t>(columnStop(o, c))]).toUcs4().size());
    // The caps here and on the heading keep long names from crowding out the fares: drawPage
    // elides a label that is too wide, and drawUpright stops at the heading's foot.
    l.labelWidth = std::min(label + mm(device, 2), width / 3);
    // A line more for the ticket number over a boarding stop's name.
    l.headingHeight =
        static_cast<double>(longest + (o == Orientation::AlightingDown ? 1 : 0)) * l.lineHeight +
        mm(device, 2);
    l.headingHeight = std::min(l.headingHeight, height / 2);
    l.titleHeight = QFontMetricsF(tableFont(font * 1.4), &device).height() + mm(device, 3);
    // At least 1, or the loops below would never advance.
    l.columnsPerPage = std::max(1, static_cast<int>((width - l.labelWidth) / l.cellWidth));
    l.rowsPerPage =
        std::max(1, static_cast<int>((height - l.titleHeight - l.headingHeight) / l.cellHeight));
    // Pages run left to right, then down. With 49 rows and columns, 20 rows and 30 columns to a
    // page and alighting down, the block of rows 0-19 and columns 30-48 is skipped (30 > 19),
    // which leaves 5 pages of 6.
    for (int r0 = 0; r0 < l.rows; r0 += l.rowsPerPage)
        for (int c0 = 0; c0 < l.columns; c0 += l.columnsPerPage) {
            const int r1 = std::min(r0 + l.rowsPerPage, l.rows) - 1;
            const int c1 = std::min(c0 + l.columnsPerPage, l.columns) - 1;
            // Only the pages the triangle reaches.
            const bool reaches = o == Orientation::AlightingDown ? c0 <= r1 : c1 >= r0;
            if (reaches)
                l.pages.push_back({r0, r1, c0, c1});
        }
    return l;
}

// The largest font from about 10 pt down to about 6.5 pt that puts the
// table on one page; the smallest, over several pages, when none does.
Layout choose(const Records& route, const PrintOptions& options, QPaintDevice& device, double width,
              double height) {
    Layout l;
    // A step of 0.1 mm is about 1.2 pixels at 300 dpi, so each try gives a different font after
    // rounding.
    for (double font = mm(device, 3.6); font >= mm(device, 2.3); font -= mm(device, 0.1)) {
        l = layoutFor(route, options, device, width, height, font);
        // Also ends at once for a table without pages, which no smaller font would change.
        if (l.pages.size() <= 1)
            break;
    }
    return l;
}

void setUp(QPdfWriter& writer, const PrintOptions& options) {
    writer.setResolution(kDpi);
    writer.setPageSize(pageSize(options.paper));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Millimeter);
    writer.setTitle(options.title.isEmpty() ? QStringLiteral("運賃表")
                                            : options.title + QStringLiteral(" 運賃表"));
    writer.setCreator(QStringLiteral("rid860"));
}

// A stop's name written down a column, a character a line, centred on `x`.
void drawUpright(QPainter& p, const QPaintDevice& metrics, const QString& text, double x,
                 double top, double bottom, double line) {
    const QFontMetricsF fm(p.font(), &metrics);
    double y = top;
    for (const char32_t c : text.toUcs4()) {
        // A name too long for the heading is cut here, without a mark.
        if (y + line > bottom)
            break;
        const QString s = QString::fromUcs4(&c, 1);
        const double w = fm.horizontalAdvance(s);
        if (turnsUpright(c)) {
            p.save();
            // The origin moves to the middle of the character's line box, so that the quarter turn
            // leaves it centred on `x`.
            p.translate(x, y + line / 2);
            p.rotate(90);
            p.drawText(QPointF(-w / 2, fm.ascent() - line / 2), s);
            p.restore();
        } else {
            p.drawText(QPointF(x - w / 2, y + fm.ascent()), s);
        }
        y += line;
    }
}

// On `metrics`, the device the layout was measured on (the PDF's), so that
// a picture of a page is the PDF's page scaled.
void drawPage(QPainter& p, const QPaintDevice& metrics, const Records& route,
              const PrintOptions& options, const Layout& l, const Layout::Page& page, int number,
              int pages) {
    const Orientation o = options.orientation;
    const QFont font = tableFont(l.font);
    const QFontMetricsF fm(font, &metrics);
    p.setFont(tableFont(l.font * 1.4));
    QString title = options.title.isEmpty() ? QStringLiteral("運賃表")
                                            : options.title + QStringLiteral("　運賃表");
    title += o == Orientation::AlightingDown
                 ? QStringLiteral("（縦: 降りる停留所　横: 乗る停留所）")
                 : QStringLiteral("（縦: 乗る停留所　横: 降りる停留所）");
    // The numbers are filled into this piece before it is appended, so a %1 in the route's own
    // title stays as it is.
    if (pages > 1)
        title += QStringLiteral("　%1/%2").arg(number).arg(pages);
    p.drawText(QPointF(0, QFontMetricsF(p.font(), &metrics).ascent()), title);
    // Back to the table's size before the headings, because drawUpright measures with the
    // painter's current font.
    p.setFont(font);

    const double top = l.titleHeight;
    const double gridTop = top + l.headingHeight;
    const double left = l.labelWidth;
    QPen thin(Qt::black);
    thin.setWidthF(mm(metrics, 0.15));
    p.setPen(thin);

    // The columns' headings: the name upright, a boarding stop's ticket number above it.
    for (int c = page.firstColumn; c <= page.lastColumn; ++c) {
        const double x = left + (c - page.firstColumn) * l.cellWidth;
        const hy3::Record& stop = route[static_cast<size_t>(columnStop(o, c))];
        double nameTop = top + mm(metrics, 1);
        // layoutFor reserves this line for every column when alighting runs down; a stop without a
        // ticket starts its name at the top instead.
        if (o == Orientation::AlightingDown && stop.ticket > 0) {
            const QString t = QString::number(stop.ticket);
            p.drawText(
                QPointF(x + (l.cellWidth - fm.horizontalAdvance(t)) / 2, nameTop + fm.ascent()), t);
            nameTop += l.lineHeight;
        }
        drawUpright(p, metrics, nameOf(stop), x + l.cellWidth / 2, nameTop,
                    gridTop - mm(metrics, 1), l.lineHeight);
        p.drawLine(QPointF(x, top), QPointF(x, gridTop));
    }
    const double right = left + (page.lastColumn - page.firstColumn + 1) * l.cellWidth;
    p.drawLine(QPointF(right, top), QPointF(right, gridTop));

    for (int r = page.firstRow; r <= page.lastRow; ++r) {
        const double y = gridTop + (r - page.firstRow) * l.cellHeight;
        const QString label =
            fm.elidedText(rowLabel(route, o, r), Qt::ElideRight, l.labelWidth - mm(metrics, 2));
        p.drawText(QPointF(mm(metrics, 0.5), y + (l.cellHeight - l.lineHeight) / 2 + fm.ascent()),
                   label);
        for (int c = page.firstColumn; c <= page.lastColumn; ++c) {
            if (!inTriangle(o, r, c))
                continue;
            const QRectF cell(left + (c - page.firstColumn) * l.cellWidth, y, l.cellWidth,
                              l.cellHeight);
            p.drawRect(cell);
            // Turns the position back into boarding and alighting stop; the triangle test above
            // ensures b < a, which fareOf requires.
            const int b = o == Orientation::AlightingDown ? columnStop(o, c) : rowStop(o, r);
            const int a = o == Orientation::AlightingDown ? rowStop(o, r) : columnStop(o, c);
            const auto fare = fareOf(route, b, a);
            // A 0 prints as an empty cell, as withTable stores a blank fare as 0.
            if (fare && *fare != 0)
                p.drawText(cell.adjusted(0, 0, -mm(metrics, 0.8), 0),
                           Qt::AlignRight | Qt::AlignVCenter, QString::number(*fare));
        }
        p.drawLine(QPointF(0, y), QPointF(left, y));
    }
    const double bottom = gridTop + (page.lastRow - page.firstRow + 1) * l.cellHeight;
    p.drawLine(QPointF(0, bottom), QPointF(left, bottom));
    p.drawLine(QPointF(left, top), QPointF(right, top));
}

} // namespace

// Runs the same layout as tablePdf and draws nothing. An empty table still counts as 1, the blank
// page its PDF has.
int tablePages(const Records& route, const PrintOptions& options) {
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    setUp(writer, options);
    return std::max<int>(
        1, static_cast<int>(
               choose(route, options, writer, writer.width(), writer.height()).pages.size()));
}

QImage tablePage(const Records& route, const PrintOptions& options, int page, int pictureDpi) {
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    setUp(writer, options);
    const Layout l = choose(route, options, writer, writer.width(), writer.height());
    // QPageSize gives the upright sheet, so it is transposed to landscape: A4 becomes 297 x 210
    // mm, or 1169 x 826 pixels at 100 dpi.
    const QSizeF paper = pageSize(options.paper).size(QPageSize::Millimeter).transposed();
    const double scale = static_cast<double>(pictureDpi) / kDpi;
    QImage image(static_cast<int>(mm(writer, paper.width()) * scale),
                 static_cast<int>(mm(writer, paper.height()) * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    // A page out of range leaves the picture white.
    if (page >= 1 && page <= static_cast<int>(l.pages.size())) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        // The PDF painter's origin already lies inside the margins, but the picture's is the
        // sheet's corner. Coming after the scale, the shift is in the PDF's pixels.
        p.translate(mm(writer, kMargin), mm(writer, kMargin));
        drawPage(p, writer, route, options, l, l.pages[static_cast<size_t>(page - 1)], page,
                 static_cast<int>(l.pages.size()));
    }
    return image;
}

QByteArray tablePdf(const Records& route, const PrintOptions& options) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&out);
        setUp(writer, options);
        const Layout l = choose(route, options, writer, writer.width(), writer.height());
        QPainter p(&writer);
        const int pages = static_cast<int>(l.pages.size());
        for (int i = 0; i < pages; ++i) {
            // The painter opens the first page itself; a newPage before it would put a blank sheet
            // in front.
            if (i > 0)
                writer.newPage();
            drawPage(p, writer, route, options, l, l.pages[static_cast<size_t>(i)], i + 1, pages);
        }
        // Ending the painter finishes the document in `out`, which is read only after the writer
        // is gone as well.
        p.end();
    }
    return out.data();
}

} // namespace faretable

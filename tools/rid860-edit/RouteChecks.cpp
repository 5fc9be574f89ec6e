/*
 * Writes the route's records out as file bytes, parses them back strictly into a stop table and
 * runs the lint on that, so the findings are about the route as it would be read from a file. Each
 * finding becomes a line of text with the grid cell it belongs to, and the texts are also gathered
 * by cell for the grid to mark.
 */
#include "RouteChecks.h"

#include "CellCheck.h"
#include "RouteModel.h"
#include "fare/DataIo.h"

namespace edit {

namespace {

// The cell a finding points at: its value column, else the part of the stop
// it is about.
int columnOf(const review::Finding& f) {
    // The order matters: a finding with a value column points at that value even if its kind
    // starts with "ticket". Columns and stops count from 1, and 0 stands for none.
    if (f.column > 0)
        return gridColumnOf(f.column);
    if (f.kind.startsWith(QStringLiteral("ticket")))
        return kTicketColumn;
    if (f.stop > 0)
        return kNameColumn;
    return -1;
}

} // namespace

QString kindHeading(const QString& kind) {
    static const QHash<QString, QString> headings{
        {QStringLiteral("fare-range"), QStringLiteral("運賃が表示桁を越える")},
        {QStringLiteral("late-night-range"), QStringLiteral("深夜運賃が表示桁を越える")},
        {QStringLiteral("ticket-range"), QStringLiteral("整理券番号が範囲外")},
        {QStringLiteral("ticket-falls"), QStringLiteral("整理券番号が前の停留所より小さい")},
        {QStringLiteral("unissued-fare"), QStringLiteral("まだ発行されない整理券の運賃")},
        {QStringLiteral("fare-missing"), QStringLiteral("運賃が未入力")},
        {QStringLiteral("no-tickets"), QStringLiteral("整理券を発行する停留所がない")},
        {QStringLiteral("scrolls"), QStringLiteral("停留所名が長くて流れる")},
        {QStringLiteral("cut-character"), QStringLiteral("文字が二つの枠にまたがる")},
        {QStringLiteral("no-dots"), QStringLiteral("表示されない文字")},
        {QStringLiteral("control-character"), QStringLiteral("停留所名に制御文字")},
        {QStringLiteral("sound-value"), QStringLiteral("音の列の値が1〜3でない")},
        {QStringLiteral("single-stop"), QStringLiteral("停留所が一つだけ")},
        {QStringLiteral("no-stops"), QStringLiteral("停留所がない")},
    };
    // A kind without a heading is shown by its own name, so a new one still appears in the list.
    return headings.value(kind, kind);
}

RouteChecks checkRoute(const std::vector<hy3::Record>& records,
                       const review::LintOptions& options) {
    StopTable table;
    const QByteArray bytes = hy3::writeHy3(records);
    const int count = ParseFareData(bytes.constData(), bytes.size(), table, FareReadMode::Strict);
    RouteChecks out;
    for (review::Finding& f : review::LintRoute(table, count, options)) {
        CheckedFinding c;
        // Stop 3 is row 2. A finding about the whole route has stop 0, which gives row -1 and
        // column -1.
        c.row = f.stop - 1;
        c.column = f.stop > 0 ? columnOf(f) : -1;
        QString where =
            f.stop > 0 ? QStringLiteral("停留所%1").arg(f.stop) : QStringLiteral("路線");
        if (f.column > 0)
            where += QStringLiteral(" 列%1").arg(f.column);
        // All four texts go in by one arg() call, so a % in a message is not taken for a place to
        // fill.
        c.text =
            QStringLiteral("%1%2: %3 (%4)")
                .arg(f.level == review::Level::Warning ? QStringLiteral("⚠ ") : QString(), where,
                     kindHeading(f.kind), review::messageIn(f, review::Language::Japanese));
        // Findings on the same cell share one mark, a line each in the order found. Those about
        // the whole route are only in the list.
        if (c.row >= 0 && c.column >= 0) {
            QString& mark = out.marks[RouteModel::cellKey(c.row, c.column)];
            mark += (mark.isEmpty() ? QString() : QStringLiteral("\n")) + c.text;
        }
        // Moved last, as the text and the cell above are made from it.
        c.finding = std::move(f);
        out.findings.push_back(std::move(c));
    }
    return out;
}

} // namespace edit

// The fare table as operators print it: the triangle read from a route, its
// CSV, and triangles pasted back in every form a spreadsheet gives them.
#include "FareTable.h"
#include "FareTablePdf.h"

#include "companion/Cp932.h"

#include <gtest/gtest.h>

using namespace faretable;

namespace {

using Records = std::vector<hy3::Record>;

// Empty cells and empty lines are kept, since the reader has to cope with them: "\n170" becomes a
// row of one empty cell and a row holding 170, and a final line break adds one more row of one
// empty cell.
std::vector<QStringList> block(const char* tsv) {
    std::vector<QStringList> rows;
    for (const QString& line : QString::fromUtf8(tsv).split(u'\n'))
        rows.push_back(line.split(u'\t'));
    return rows;
}

// Three stops, named, issuing no tickets yet.
Records stops(int n) {
    Records r(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        r[static_cast<size_t>(k)].name = Cp932::encode(QStringLiteral("停%1").arg(k + 1)).value();
    return r;
}

using Fares = std::vector<std::tuple<int, int, qint16>>; // boarding, alighting, fare

// The indexes count stops from 0 and put boarding first, whichever way the pasted triangle was
// turned. So one list of expected fares serves both orientations.
void expectFares(const PastedTable& t, const Fares& fares) {
    for (const auto& [b, a, v] : fares)
        EXPECT_EQ(t.fares[static_cast<size_t>(b)][static_cast<size_t>(a)], v)
            << "from " << b << " to " << a;
}

} // namespace

TEST(FareTable, TrianglesOfEveryFormAreReadWithTheirOrientation) {
    // Traced for "170\n210\t170" without a diagonal: the first row is alighting at stop 2 and
    // holds the 170 from stop 1; the second is alighting at stop 3, with 210 from stop 1 and 170
    // from stop 2. Boarding down, the same fares are the rows "170 210" and "170".
    const Fares three{{0, 1, 170}, {0, 2, 210}, {1, 2, 170}};
    const struct {
        const char* what;
        const char* tsv;
        Orientation orientation;
    } cases[] = {
        {"alighting down, names on the diagonal", "始発\n170\t二丁目\n210\t170\t終点",
         Orientation::AlightingDown},
        {"alighting down, no diagonal", "170\n210\t170", Orientation::AlightingDown},
        {"alighting down, an empty diagonal", "\n170\n210\t170\n", Orientation::AlightingDown},
        {"boarding down, names on the diagonal", "始発\t170\t210\n\t二丁目\t170\n\t\t終点",
         Orientation::BoardingDown},
        {"boarding down, no diagonal", "170\t210\n\t170", Orientation::BoardingDown},
        {"boarding down, an empty diagonal", "\t170\t210\n\t\t170\n\t\t",
         Orientation::BoardingDown},
        {"with a heading row and column", "\t始発\t二丁目\t終点\n始発\t\t170\t210\n二丁目\t\t\t170",
         Orientation::BoardingDown},
        {"as a spreadsheet formats fares", "始発\n１７０円\t二丁目\n¥210\t170 \t終点",
         Orientation::AlightingDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        const auto t = readTriangle(block(c.tsv), 3, &why);
        ASSERT_TRUE(t) << why.toStdString();
        EXPECT_EQ(t->orientation, c.orientation);
        EXPECT_EQ(t->stops, 3);
        expectFares(*t, three);
    }
    // A blank cell is no fare, and a fare with a thousands comma is one fare.
    const auto t = readTriangle(block("始発\n\t二丁目\n1,050\t170\t終点"), 3, nullptr);
    ASSERT_TRUE(t);
    // A blank cell stays distinct from a fare of 0: the table holds no value there.
    EXPECT_EQ(t->fares[0][1], std::nullopt);
    EXPECT_EQ(t->fares[0][2], 1050);
}

TEST(FareTable, WhatIsNoTriangleOfTheRouteSaysWhy) {
    // The route has three stops in each case. In the third case three rows without a diagonal make
    // a triangle of four stops, hence the 4 against 3 in the message. In the second the cell is
    // named by row and column counted from 1.
    const struct {
        const char* what;
        const char* tsv;
        const char* says;
    } cases[] = {
        {"fares on both sides", "\t170\t210\n170\t\t170\n210\t170\t", "両側"},
        {"a word among the fares", "始発\nすぐ\t二丁目\n210\t170\t終点", "2行1列の「すぐ」"},
        {"another route's size", "170\n210\t170\n250\t210\t170", "停留所4、この路線は停留所3"},
        {"no fare at all", "始発\n\t二丁目", "運賃がありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(readTriangle(block(c.tsv), 3, &why));
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.says))) << why.toStdString();
    }
}

TEST(FareTable, APastedTriangleNumbersARouteWithoutTicketsByFareSection) {
    // Stops 1 and 2 are one fare zone: they pay alike to every later stop.
    const auto t = readTriangle(block("170\n210\t210\n250\t250\t170"), 4, nullptr);
    ASSERT_TRUE(t);
    QString why;
    const auto r = withTable(stops(4), *t, &why);
    ASSERT_TRUE(r) << why.toStdString();
    std::vector<int> tickets;
    for (const auto& s : *r)
        tickets.push_back(s.ticket);
    // Stop 3 pays 170 to stop 4 where stop 2 pays 250, so a new ticket number starts there. Stop 4
    // has no later stop to tell it apart and stays on ticket 2.
    EXPECT_EQ(tickets, (std::vector<int>{1, 1, 2, 2}));
    for (int a = 1; a < 4; ++a)
        for (int b = 0; b < a; ++b)
            EXPECT_EQ(fareOf(*r, b, a), t->fares[static_cast<size_t>(b)][static_cast<size_t>(a)]);
    // Read back as the route's table, it is the same triangle.
    const QByteArray csv = tableCsv(*r, Orientation::AlightingDown);
    // A plain split on commas will do because no stop name or fare in this table holds one.
    std::vector<QStringList> rows;
    for (const QString& line : QString::fromUtf8(csv).trimmed().split(u'\n'))
        rows.push_back(line.split(u','));
    // Each heading cell joins the ticket number and the stop name. readTriangle has to recognise
    // this heading row and column again below, or the fares would not come back equal.
    EXPECT_EQ(rows[0].join(u','), QStringLiteral("降車＼乗車,1 停1,1 停2,2 停3,2 停4"));
    EXPECT_EQ(rows[3].join(u','), QStringLiteral("2 停3,210,210,,"));
    const auto again = readTriangle(rows, 4, &why);
    ASSERT_TRUE(again) << why.toStdString();
    EXPECT_EQ(again->fares, t->fares);
}

TEST(FareTable, ANumberedRouteKeepsItsTicketsAndRefusesFaresTheyCannotHold) {
    Records r = stops(3);
    r[0].ticket = 1, r[1].ticket = 1, r[2].ticket = 2;
    QString why;
    // Stops 1 and 2 both issue ticket 1, but here they pay 210 and 250 to stop 3. The record of
    // stop 3 has one column for ticket 1, so it cannot hold both.
    auto t = readTriangle(block("170\n210\t250"), 3, nullptr);
    ASSERT_TRUE(t);
    EXPECT_FALSE(withTable(r, *t, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("停留所1と2は同じ整理券1"))) << why.toStdString();

    t = readTriangle(block("170\n210\t210"), 3, nullptr);
    const auto filled = withTable(r, *t, &why);
    ASSERT_TRUE(filled) << why.toStdString();
    // Column 0 belongs to ticket 1, and both stops that issue it now pay 210.
    EXPECT_EQ((*filled)[2].columns[0], 210);
    EXPECT_EQ((*filled)[2].ticket, 2);

    // Without a ticket number stop 1 has no column for its fares of 170 and 210 to go in, so the
    // table that fitted a moment ago is refused.
    r[0].ticket = 0;
    EXPECT_FALSE(withTable(r, *t, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("停留所1は整理券を発行しない"))) << why.toStdString();
}

namespace {

// `n` stops, stop k issuing ticket k (none above 40), names of 4 to 12
// characters, each fare 10 yen a stop.
Records longRoute(int n) {
    Records r(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        QString name = QStringLiteral("停留所");
        name += QString(k % 9 + 1, QChar(u'あ' + k % 40));
        r[static_cast<size_t>(k)].name = Cp932::encode(name).value();
        r[static_cast<size_t>(k)].ticket = static_cast<qint16>(k < 40 ? k + 1 : 0);
        // A stop has fares for tickets issued before it, 40 at most. For k = 3 the columns get
        // 170, 160 and 150; the largest, at k = 300 for ticket 1, is 150 + 2990 = 3140, well
        // within 16 bits.
        for (int t = 1; t <= std::min(k, 40); ++t)
            r[static_cast<size_t>(k)].columns[static_cast<size_t>(t - 1)] =
                static_cast<qint16>(150 + 10 * (k - t));
    }
    return r;
}

// Counts the pixels darker than middle grey. A page with nothing drawn on it gives 0, which the
// test below uses to tell a real page from one past the end.
int inked(const QImage& page) {
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            n += qGray(page.pixel(x, y)) < 128;
    return n;
}

} // namespace

TEST(FareTablePdf, ARouteIsOnePageWhenReadableAndAsManyAsItNeedsWhenNot) {
    const struct {
        int stops;
        Paper paper;
        int fewest, most;
    } cases[] = {
        {28, Paper::A4, 1, 1},
        {45, Paper::A3, 1, 1},
        {301, Paper::A4, 2, 100},
        {301, Paper::A3, 2, 100},
    };
    // Set by the third case and compared in the fourth, so the A4 row of 301 stops has to stay
    // before the A3 row: larger paper must need fewer pages.
    int a4 = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stops);
        PrintOptions o;
        o.paper = c.paper;
        o.title = QStringLiteral("7");
        const Records route = longRoute(c.stops);
        const int pages = tablePages(route, o);
        EXPECT_GE(pages, c.fewest);
        EXPECT_LE(pages, c.most);
        if (c.stops == 301 && c.paper == Paper::A4)
            a4 = pages;
        if (c.stops == 301 && c.paper == Paper::A3) {
            EXPECT_LT(pages, a4);
        }
        // The PDF holds those pages, and each picture of one is drawn on.
        const QByteArray pdf = tablePdf(route, o);
        ASSERT_TRUE(pdf.startsWith("%PDF"));
        // The character after /Page is part of each pattern so that the page tree's own "/Type
        // /Pages" is not counted.
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                      pdf.count("/Type /Page "),
                  pages);
        EXPECT_GT(inked(tablePage(route, o, 1, 50)), 1000);
        // The last page may hold little, so some ink is enough here, where the first must have
        // more than 1000 dark pixels. Pages count from 1, and the one after the last comes out
        // blank.
        EXPECT_GT(inked(tablePage(route, o, pages, 50)), 0);
        EXPECT_EQ(inked(tablePage(route, o, pages + 1, 50)), 0);
    }
}

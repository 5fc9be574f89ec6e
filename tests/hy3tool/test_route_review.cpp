// The route review logic of hy3tool lint and diff, on routes built in memory.
#include "RouteDiff.h"
#include "RouteLint.h"

#include "companion/TextB.h"
#include "display/ChimeiCtl_DX.h"
#include "display/ChimeiLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

using review::Change;
using review::Finding;
using review::Level;

// A route as fare data is usually prepared: stop k issues ticket k, and the
// fare under ticket i at stop k (i <= k) is 100 + 10 (k - i); the cells of
// tickets not yet issued are 0.
struct Route {
    // The pointer makes a Route movable but not copyable, so the helpers below take it by
    // reference.
    std::unique_ptr<StopTable> table = std::make_unique<StopTable>();
    int count = 0;

    explicit Route(int n) : count(n) {
        for (int k = 1; k <= n; ++k) {
            // Gives each stop its own last character, U+3041 for stop 1, U+3042 for stop 2, so
            // that stops can be told apart by name.
            SetStopData(*table, k, 1, QStringLiteral("停留所%1").arg(QChar(0x3040 + k)));
            SetStopData(*table, k, 2, qint16(k));
            // Stop 3 gets 120, 110 and 100. The cell under a stop's own ticket holds 100, not 0,
            // so a test that changes the ticket number must also clear that cell or it leaves a
            // fare under a ticket that is no longer issued.
            for (int i = 1; i <= k; ++i)
                fare(k, i, qint16(100 + 10 * (k - i)));
        }
    }
    void name(int k, const QString& n) { SetStopData(*table, k, 1, n); }
    void ticket(int k, qint16 t) { SetStopData(*table, k, 2, t); }
    // Field 1 of a stop is its name and field 2 its ticket, so ticket column c is field c + 2.
    void fare(int k, int column, qint16 v) { SetStopData(*table, k, column + 2, v); }
    const StopEntry& operator[](int k) const { return (*table)[k]; }
};

std::vector<Finding> lint(const Route& r, review::LintOptions o = {}) {
    return review::LintRoute(*r.table, r.count, o);
}

// a is the old route and b the new one; swapping them turns an added stop into a removed one.
std::vector<Change> diff(const Route& a, const Route& b) {
    return review::DiffRoutes(*a.table, a.count, *b.table, b.count);
}

// Each case changes a sound route of four stops in one respect and expects exactly one finding, or
// none, so a rule that also fires on its neighbour's case fails here.
TEST(RouteLint, OneFileForEachWarningAndACleanOne) {
    const QString nine = QStringLiteral("一二三四五六七八九");
    // A cell has four places, the sign included: 12345 shows as 2345 and -1000 as 1000, while -1
    // fits. 6000 fits by itself, but doubled to 12000 it does not, which is only Level::Info.
    const struct {
        const char* what;
        std::function<void(Route&)> change;
        const char* kind; // nullptr: nothing to say
        Level level;
        // Column 0 means that the finding is about the stop itself, its name or its ticket number,
        // and not about one of its fares.
        int stop, column;
        const char* says;
    } cases[] = {
        {"clean", [](Route&) {}, nullptr, Level::Warning, 0, 0, ""},
        {"five-digit fare", [](Route& r) { r.fare(3, 1, 12345); }, "fare-range", Level::Warning, 3,
         1, "shows as 2345"},
        {"fare below -999", [](Route& r) { r.fare(3, 2, -1000); }, "fare-range", Level::Warning, 3,
         2, "shows as 1000"},
        {"-1 fits", [](Route& r) { r.fare(3, 2, -1); }, nullptr, Level::Warning, 0, 0, ""},
        {"late-night double", [](Route& r) { r.fare(2, 1, 6000); }, "late-night-range", Level::Info,
         2, 1, "doubles to 12000"},
        // The last stop's own ticket column is emptied with its ticket number,
        // so that only the number is wrong.
        {"ticket number falls", [](Route& r) { r.ticket(4, 2), r.fare(4, 4, 0); }, "ticket-falls",
         Level::Warning, 4, 0, "below 3, issued at stop 3"},
        {"ticket beyond the cells", [](Route& r) { r.ticket(4, 41), r.fare(4, 4, 0); },
         "ticket-range", Level::Warning, 4, 0, "41"},
        {"negative ticket", [](Route& r) { r.ticket(4, -2), r.fare(4, 4, 0); }, "ticket-range",
         Level::Warning, 4, 0, "negative"},
        {"fare under a ticket not yet issued", [](Route& r) { r.fare(2, 3, 150); }, "unissued-fare",
         Level::Warning, 2, 3, "ticket number 3"},
        {"fare left blank under an issued ticket", [](Route& r) { r.fare(4, 2, 0); },
         "fare-missing", Level::Warning, 4, 2, "issued at stop 2"},
        {"name that scrolls", [&](Route& r) { r.name(2, nine); }, "scrolls", Level::Info, 2, 0,
         "9 two-byte cells"},
        {"name that scrolls beside the prefix",
         [](Route& r) { r.name(2, QStringLiteral("一二三四五六七")); }, "scrolls", Level::Info, 2,
         0, "prefix"},
        {"the first stop never shows the prefix",
         [](Route& r) { r.name(1, QStringLiteral("一二三四五六七")); }, nullptr, Level::Warning, 0,
         0, ""},
        // The line pads "A駅前" to "A 駅前": nothing is cut, and the padding counts.
        {"double-byte characters after a half-width one",
         [](Route& r) { r.name(3, QStringLiteral("A駅前")); }, nullptr, Level::Warning, 0, 0, ""},
        {"padding makes a name scroll",
         [](Route& r) { r.name(1, QStringLiteral("A一二三四五六七BC")); }, "scrolls", Level::Info,
         1, 0, "scrolls (8 fit)"},
        {"half-width pairs keep the grid", [](Route& r) { r.name(3, QStringLiteral("AB駅前")); },
         nullptr, Level::Warning, 0, 0, ""},
        {"control character", [](Route& r) { r.name(4, QStringLiteral("駅前\t")); },
         "control-character", Level::Warning, 4, 0, "U+0009"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so no change carries over to the next.
        Route r(4);
        c.change(r);
        const auto found = lint(r);
        if (!c.kind) {
            // front() is reached only when the expectation has failed, and then the list is not
            // empty.
            EXPECT_TRUE(found.empty()) << found.front().message.toStdString();
            continue;
        }
        // Stops the test before front() below would be called on an empty list; the message has to
        // guard against the same thing.
        ASSERT_EQ(found.size(), 1u)
            << (found.empty() ? std::string("(none)") : found.front().message.toStdString());
        const Finding& f = found.front();
        EXPECT_EQ(f.kind, QLatin1String(c.kind));
        EXPECT_EQ(f.level, c.level);
        EXPECT_EQ(f.stop, c.stop);
        // Compared with the table after the change, so a finding about a renamed stop must carry
        // the new name.
        EXPECT_EQ(f.name, r[c.stop].Name);
        EXPECT_EQ(f.column, c.column);
        EXPECT_TRUE(f.message.contains(QString::fromUtf8(c.says))) << f.message.toStdString();
        // The Japanese text says it in Japanese: no English word in it (a
        // character's code, U+0009, is no word).
        EXPECT_FALSE(f.messageJa.isEmpty());
        EXPECT_FALSE(f.messageJa.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))))
            << f.messageJa.toStdString();
    }
}

TEST(RouteLint, SoundColumnShortRoutesAndRoutesWithoutTickets) {
    Route r(4);
    // Field 47 is ticket column 45. The 4 at stop 3 is out of range for a sound value, the 3 at
    // stop 2 is not, so one finding is expected.
    SetStopData(*r.table, 3, 45 + 2, qint16(4));
    SetStopData(*r.table, 2, 45 + 2, qint16(3));
    EXPECT_TRUE(lint(r).empty()); // the sound column is checked only when named
    review::LintOptions o;
    o.soundColumn = 45;
    const auto sound = lint(r, o);
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_EQ(sound[0].kind, "sound-value");
    EXPECT_EQ(sound[0].stop, 3);
    EXPECT_EQ(sound[0].column, 45);

    // These findings are about the route as a whole and so carry stop 0. With n = 0 the
    // constructor's loop does not run, and lint gets a table without stops.
    for (const auto& [n, kind] : {std::pair{1, "single-stop"}, {0, "no-stops"}}) {
        const auto found = lint(Route(n));
        ASSERT_EQ(found.size(), 1u) << kind;
        EXPECT_EQ(found[0].kind, kind);
        EXPECT_EQ(found[0].stop, 0);
        EXPECT_EQ(found[0].level, Level::Warning);
    }

    // A route that issues no ticket numbers says so once, instead of a
    // warning for every fare.
    Route none(4);
    // Ticket number 0 stands for none issued. The fares stay in their cells, where each would
    // otherwise count as a fare under an unissued ticket.
    for (int k = 1; k <= 4; ++k)
        none.ticket(k, 0);
    const auto found = lint(none);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, "no-tickets");
    EXPECT_EQ(found[0].level, Level::Info);
}

TEST(RouteLint, TheStopNameLinesOwnDotsJudgeCharacters) {
    // The probe answers for one character at a time whether the stop-name line lights any dots for
    // it.
    const auto probe = review::StopNameDotProbe();
    EXPECT_TRUE(probe(U'駅'));
    EXPECT_TRUE(probe(U'A'));
    EXPECT_TRUE(probe(U'丨')); // drawn as "ー"
    // A user-defined character (code page 932 0xF040) has no glyph in any
    // face the line uses.
    EXPECT_FALSE(probe(char32_t(0xE000)));

    Route r(3);
    // The characters on both sides can be drawn, so the one finding must come from the middle one.
    r.name(2, QStringLiteral("駅") + QChar(0xE000) + QStringLiteral("前"));
    review::LintOptions o;
    // lint takes the judgement from outside, as a function in its options, and does not draw
    // anything in this test by other means than the probe.
    o.drawsDots = probe;
    const auto found = lint(r, o);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, "no-dots");
    EXPECT_EQ(found[0].stop, 2);
}

TEST(RouteLint, TextLinesAndJson) {
    Route r(3);
    // The last four digits of 10000 are what shows, hence 0000 in the text.
    r.fare(2, 1, 10000);
    // The name has quotes of its own, which the text line prints as they are, inside the quotes it
    // adds, and the JSON has to escape.
    r.name(3, QStringLiteral("\"駅\x7F\"")); // DEL, a control character
    const auto found = lint(r);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(review::FormatFinding("r.hy3", found[0]),
              QStringLiteral("r.hy3: stop 2 \"%1\", column 1: warning: fare 10000 does not fit "
                             "the 4 digits of a cell: it shows as 0000")
                  .arg(r[2].Name));
    EXPECT_TRUE(review::FormatFinding("r.hy3", found[1])
                    .startsWith(QStringLiteral("r.hy3: stop 3 \"\"駅␡\"\": warning: the name "
                                               "holds the control characters U+007F")));

    QJsonParseError error;
    const QJsonDocument doc =
        QJsonDocument::fromJson(review::FindingsJson("r.hy3", r.count, found), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject root = doc.object();
    EXPECT_EQ(root["file"].toString(), "r.hy3");
    EXPECT_EQ(root["stops"].toInt(), 3);
    EXPECT_EQ(root["warnings"].toInt(), 2);
    const QJsonArray list = root["findings"].toArray();
    ASSERT_EQ(list.size(), 2);
    const QJsonObject first = list.at(0).toObject(), second = list.at(1).toObject();
    EXPECT_EQ(first["kind"].toString(), "fare-range");
    EXPECT_EQ(first["column"].toInt(), 1);
    // JSON keeps the name itself, DEL included; the picture of the character belongs to the text
    // form only.
    EXPECT_EQ(second["name"].toString(), QStringLiteral("\"駅\x7F\""));
    // The finding is about the name, and its column 0 is written as null rather than as a number
    // that could be taken for a column.
    EXPECT_TRUE(second["column"].isNull());

    // A route of one stop gives a finding about the whole route, whose stop 0 becomes null in the
    // same way.
    const QJsonObject route =
        QJsonDocument::fromJson(review::FindingsJson("one.hy3", 1, lint(Route(1)))).object();
    EXPECT_TRUE(route["findings"].toArray().at(0).toObject()["stop"].isNull());
}

TEST(RouteDiff, EqualChangedRenamedAddedRemoved) {
    EXPECT_TRUE(diff(Route(5), Route(5)).empty());
    EXPECT_TRUE(diff(Route(0), Route(0)).empty());

    {
        Route b(5);
        b.fare(4, 2, 999);
        // Neither route issues ticket 45, so this difference is expected as Kind::Column and not
        // as a fare.
        SetStopData(*b.table, 4, 45 + 2, qint16(2));
        b.ticket(5, 7);
        // Changes come in the order of the stops, and the fare before the other column at stop 4.
        // The old fare there is 100 + 10 × (4 - 2) = 120.
        const auto d = diff(Route(5), b);
        ASSERT_EQ(d.size(), 3u);
        EXPECT_EQ(review::FormatChange(d[0]),
                  QStringLiteral("stop 4 \"%1\", ticket column 2: 120 → 999").arg(b[4].Name));
        EXPECT_EQ(d[1].kind, Change::Kind::Column);
        EXPECT_EQ(d[1].column, 45);
        EXPECT_EQ(review::FormatChange(d[2]),
                  QStringLiteral("stop 5 \"%1\": ticket number 5 → 7").arg(b[5].Name));
    }
    {
        Route a(5), b(5);
        b.name(3, QStringLiteral("新しい名前"));
        // Ticket and fares are the same in both routes, so the stop is matched in spite of its
        // name and not listed as one removed and one added.
        const auto d = diff(a, b);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(review::FormatChange(d[0]),
                  QStringLiteral("stop 3 \"新しい名前\": renamed from \"%1\"").arg(a[3].Name));
    }
    {
        // A stop put in after stop 2: the stops after it are the same stops,
        // only numbered one higher, and not listed.
        Route a(4), b(5);
        for (int k = 1; k <= 4; ++k) {
            // Stops 1 and 2 keep their numbers, 3 becomes 4 and 4 becomes 5, which leaves number 3
            // free for the new stop.
            const int to = k <= 2 ? k : k + 1;
            b.name(to, a[k].Name);
            b.ticket(to, a[k].TicketNumber);
            // Copies all columns, zeros too, to overwrite the fares Route(5) gave the stop; one
            // left over would be listed as a change.
            for (int c = 1; c <= StopTable::kColumns; ++c)
                SetStopData(*b.table, to, c + 2, a[k].column(c));
        }
        b.name(3, QStringLiteral("新駅"));
        const auto d = diff(a, b);
        ASSERT_EQ(d.size(), 1u) << review::FormatChange(d[1]).toStdString();
        EXPECT_EQ(d[0].kind, Change::Kind::Added);
        EXPECT_EQ(review::FormatChange(d[0]), QStringLiteral("stop 3 \"新駅\": added"));

        // With the routes swapped the same stop is only in the old one, so its number is given as
        // an old number.
        const auto back = diff(b, a);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(review::FormatChange(back[0]), QStringLiteral("old stop 3 \"新駅\": removed"));

        // A change at a stop whose number moved names both numbers.
        a.fare(4, 1, 555);
        const auto moved = diff(a, b);
        // The new stop 3 is still listed first. The changed fare follows under stop 5 of b, which
        // is stop 4 of a.
        ASSERT_EQ(moved.size(), 2u);
        EXPECT_TRUE(review::FormatChange(moved[1]).startsWith(QStringLiteral("stop 5 (old 4) ")))
            << review::FormatChange(moved[1]).toStdString();
    }
}

// A name with a comma is quoted, and a renaming leaves the column field empty because it belongs
// to no ticket column. The fare row has 100 + 10 × (3 - 1) = 120 as its old value.
TEST(RouteDiff, CsvForASpreadsheet) {
    Route a(3), b(3);
    b.name(2, QStringLiteral("駅前, 北口"));
    b.fare(3, 1, 130);
    EXPECT_EQ(review::ChangesCsv(diff(a, b)),
              QStringLiteral("change,stop_a,stop_b,name,column,old,new\n"
                             "renamed,2,2,\"駅前, 北口\",,%1,\"駅前, 北口\"\n"
                             "fare,3,3,%2,1,120,130\n")
                  .arg(a[2].Name, a[3].Name)
                  .toUtf8());
}

} // namespace

// lint and the stop-name line judge a name alike: every character lint does
// not name as unshown lights dots in its cell of the line, and each it names
// lights none.
TEST(RouteLint, AgreesWithTheStopNameLine) {
    const QString names[] = {
        QStringLiteral("Nパーキング日高"), QStringLiteral("1番線"),  QStringLiteral("A駅前"),
        QStringLiteral("ｱ駅ｲ前"),          QStringLiteral("AB駅前"), QStringLiteral("駅\t前"),
    };
    // lint uses the dot probe here, while the line below is drawn in full, so the test holds the
    // two against each other on whole names.
    review::LintOptions options;
    options.drawsDots = review::StopNameDotProbe();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        Route r(2);
        r.name(2, name);
        QString unshown;
        // Collects what lint says about stop 2. A name that scrolls is still shown, so that
        // finding is left out.
        for (const Finding& f : lint(r, options))
            if (f.stop == 2 && f.kind != QLatin1String("scrolls"))
                unshown += f.message;

        ChimeiCtl_DX line;
        line.SetChimei(name);
        const QImage& img = line.textImage();
        const QRgb lit = qRgb(255, 190, 0);
        // The line sets characters in cells of two bytes, so a half-width one before a double-byte
        // one gets a space: "A駅前" becomes "A 駅前", 6 bytes and 3 cells.
        const QString padded = PadToUnits(name);
        // Rounds up, as a last single half-width character still takes a cell of its own.
        const int units = (LenB_ASCII(padded) + 1) / 2;
        const Chimei::Layout layout = Chimei::layoutFor(units, false);
        for (int i = 1; i <= units; ++i) {
            // Byte positions count from 1, so cell 2 is bytes 3 and 4. The result is one
            // double-byte character or up to two half-width ones.
            const QString unit = MidB_ASCII(padded, 2 * i - 1, 2);
            bool dots = false;
            // Looks at the pixels of cell i only, and no further than the image is wide; one pixel
            // in the lit colour is enough.
            for (int x = layout.start + layout.pitch * (i - 1);
                 x < layout.start + layout.pitch * (i - 1) + Chimei::CellWidth && x < img.width();
                 ++x)
                for (int y = 0; y < img.height() && !dots; ++y)
                    dots = img.pixel(x, y) == lit;
            for (QChar c : unit) {
                // A space lights no dots and lint does not name it, so it would fail the
                // comparison below for no reason.
                if (c == u' ')
                    continue;
                // lint's message names a control character by its code, a tab as U+0009, so the
                // search has to use that form.
                const QString shownAs =
                    c < u' '
                        ? QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper()
                        : QString(c);
                // Checks both directions at once: a cell with dots must not be named, and a dark
                // one must be. Two half-width characters share one cell and so one result.
                EXPECT_EQ(dots, !unshown.contains(shownAs))
                    << "cell " << i << ": " << unit.toStdString();
            }
        }
    }
}

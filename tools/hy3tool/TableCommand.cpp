/*
 * Turns one route file into a fare table, written as CSV or PDF. Arguments are checked before the
 * route is read, and the output name's suffix picks the format. Either way the whole table is
 * built in memory and handed to `save`, whose non-zero code becomes the command's result.
 */
#include "TableCommand.h"

#include "FareTable.h"
#include "FareTablePdf.h"
#include "Hy3Csv.h"
#include "OffscreenApp.h"

#include <QFileInfo>

#include <cstdio>

namespace {

const char kTableUsage[] =
    "usage: hy3tool table FILE.hy3 -o TABLE.pdf|TABLE.csv [--boarding-down] [--a3]\n";

} // namespace

int tableCommand(const QStringList& args,
                 const std::function<int(const QString&, const QByteArray&)>& save) {
    QString in, out;
    faretable::PrintOptions options;
    bool ok = true;
    for (qsizetype i = 0; i < args.size() && ok; ++i) {
        const QString& a = args[i];
        // A trailing -o with no value fails this test, matches no later branch and ends as a usage
        // error. So does a second input file, since `in` is already filled.
        if (a == QLatin1String("-o") && i + 1 < args.size())
            out = args[++i];
        else if (a == QLatin1String("--boarding-down"))
            options.orientation = faretable::Orientation::BoardingDown;
        else if (a == QLatin1String("--a3"))
            options.paper = faretable::Paper::A3;
        else if (!a.startsWith(u'-') && in.isEmpty())
            in = a;
        else
            ok = false;
    }
    // Lower-cased, so T.PDF counts as pdf; without -o the suffix is empty and is refused below.
    const QString kind = QFileInfo(out).suffix().toLower();
    if (!ok || in.isEmpty() || (kind != QLatin1String("pdf") && kind != QLatin1String("csv"))) {
        std::fputs(kTableUsage, stderr);
        return 2;
    }
    std::vector<hy3::Record> route;
    try {
        route = hy3::readHy3(hy3::readHy3File(in));
    } catch (const hy3::Error& e) {
        std::fprintf(stderr, "hy3tool: %s: %s\n", in.toLocal8Bit().constData(), e.what());
        return 1;
    }
    if (route.size() < 2) {
        std::fprintf(stderr,
                     "hy3tool: %s: a fare table needs two stops or more, the route has %zu\n",
                     in.toLocal8Bit().constData(), route.size());
        return 1;
    }
    if (kind == QLatin1String("csv")) {
        if (const int rc = save(out, faretable::tableCsv(route, options.orientation)))
            return rc;
        std::printf("%s: %zu stops\n", out.toLocal8Bit().constData(), route.size());
        return 0;
    }
    // Held until the return, so the application exists while the PDF is drawn; CSV output has
    // already returned without one.
    const auto app = offscreenApplication();
    // Only the last suffix goes: 12.old.hy3 is titled "12.old".
    options.title = QFileInfo(in).completeBaseName();
    const QByteArray pdf = faretable::tablePdf(route, options);
    if (const int rc = save(out, pdf))
        return rc;
    std::printf("%s: %zu stops, %d %s (%s)\n", out.toLocal8Bit().constData(), route.size(),
                faretable::tablePages(route, options),
                faretable::tablePages(route, options) == 1 ? "page" : "pages",
                options.paper == faretable::Paper::A3 ? "A3" : "A4");
    return 0;
}

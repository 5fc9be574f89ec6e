/*
 * Checks a loaded route for values that the display would show wrongly or not at all, and words
 * each finding in English and Japanese. LintRoute runs one Linter over the stops in running order,
 * which matters because fares are judged against the tickets issued so far. Fares and names are
 * measured with the display's own model and layout functions. The dot probe, handed in through the
 * options, draws a character and looks for a lit dot. FormatFinding and FindingsJson turn the
 * findings into text lines or JSON.
 */
#include "RouteLint.h"

#include "companion/ControlText.h"
#include "companion/TextB.h"
#include "display/ChimeiLayout.h"
#include "display/ChimeiSampler.h"
#include "display/K_DegitModel.h"
#include "fare/FarePresentation.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextLayout>

#include <memory>
#include <optional>

namespace review {

namespace {

constexpr int kCells = FarePresentation::kCells;

// What a fare cell at its first-start format shows for `value`, and whether
// that is all of it: the cell keeps only the last Keta characters.
class CellText {
public:
    // Each question sets the model's value first, so the calls do not depend on one another or on
    // their order.
    bool fits(qint64 value) {
        model_.setValue(DegitValue(value));
        return model_.displayText().size() <= model_.Keta();
    }
    QString shown(qint64 value) {
        model_.setValue(DegitValue(value));
        // Cuts from the left as the cell does: with a Keta of 4, the text 12340 would come out as
        // 2340.
        return model_.displayText().right(model_.Keta());
    }
    int positions() const { return model_.Keta(); }

private:
    K_DegitModel model_;
};

// Separates the characters with spaces. A control character is written as its code, a tab as
// U+0009, because printing it would set off the very effect the finding warns about.
QString charList(const std::vector<char32_t>& chars) {
    QString out;
    for (char32_t c : chars) {
        if (!out.isEmpty())
            out += u' ';
        if (IsControl(c))
            out +=
                QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

// Serves for one run over one route: the ticket state builds up from stop to stop, and run moves
// the findings out at the end. The table and the options are held by reference and must outlive
// it.
class Linter {
public:
    Linter(const StopTable& table, int count, const LintOptions& options)
        : table_(table), count_(count), options_(options) {}

    std::vector<Finding> run() {
        route();
        // Settled over the whole route before any stop is checked, so that a route without tickets
        // does not get an unissued-fare finding for each fare it holds.
        bool anyTicket = false;
        for (int k = 1; k <= count_; ++k)
            anyTicket = anyTicket || table_[k].TicketNumber > 0;
        if (count_ > 0 && !anyTicket)
            add(Level::Info, "no-tickets", 0, 0,
                QStringLiteral("no stop issues a ticket number; fares are not checked against "
                               "the tickets issued"),
                QStringLiteral("整理券番号を発行する停留所がないので、運賃を発行済みの整理券と"
                               "照らし合わせません"));
        // tickets must come before fares: a number first issued at stop k already counts when that
        // stop's own fares are checked. The other way round, a fare there would be reported as
        // unissued.
        for (int k = 1; k <= count_; ++k) {
            tickets(k);
            fares(k, anyTicket);
            name(k);
            sound(k);
        }
        return std::move(out_);
    }

private:
    // Each finding in English, for scripts, and in Japanese, for the editor
    // and `lint --lang ja`.
    void add(Level level, const char* kind, int stop, int column, const QString& message,
             const QString& messageJa) {
        // Stop 0 stands for the route as a whole. Records start at 1, so no name is looked up for
        // it.
        out_.push_back({level, QString::fromLatin1(kind), stop,
                        stop > 0 ? table_[stop].Name : QString(), column, message, messageJa});
    }

    void route() {
        if (count_ == 0)
            add(Level::Warning, "no-stops", 0, 0,
                QStringLiteral("the route has no stops: setting it only says it has no data"),
                QStringLiteral("停留所がありません: 系統を設定してもデータがないと出るだけです"));
        else if (count_ == 1)
            add(Level::Warning, "single-stop", 0, 0,
                QStringLiteral("the route has one stop: a route set needs a section below the "
                               "record count, so it can never be shown"),
                QStringLiteral("停留所が一つだけです: 系統の設定には件数より小さい区間が要るので、"
                               "表示されることがありません"));
    }

    // A ticket number of 0 means that the stop issues none; it passes every test here and leaves
    // the state alone.
    void tickets(int k) {
        const int t = table_[k].TicketNumber;
        if (t < 0)
            add(Level::Warning, "ticket-range", k, 0,
                QStringLiteral("ticket number %1 is negative").arg(t),
                QStringLiteral("整理券番号 %1 は負の数です").arg(t));
        else if (t > kCells)
            add(Level::Warning, "ticket-range", k, 0,
                QStringLiteral("ticket number %1 has no cell: the display has %2")
                    .arg(t)
                    .arg(kCells),
                QStringLiteral("整理券番号 %1 の枠がありません（表示器の枠は %2 まで）")
                    .arg(t)
                    .arg(kCells));
        // Measured against the highest number so far, not against the stop before: tickets 1, 5,
        // 3, 4 give a finding for 3 and another for 4, both naming 5. A repeat of the highest
        // number gives none, so neighbouring stops may share a ticket.
        if (t > 0 && t < highest_)
            add(Level::Warning, "ticket-falls", k, 0,
                QStringLiteral("ticket number %1 is below %2, issued at stop %3")
                    .arg(t)
                    .arg(highest_)
                    .arg(highestAt_),
                QStringLiteral("整理券番号 %1 は、停留所%3 で発行した %2 より小さい番号です")
                    .arg(t)
                    .arg(highest_)
                    .arg(highestAt_));
        // Raised only after the test above. An equal number does not come in here, so highestAt_
        // stays at the stop that reached the number first.
        if (t > highest_) {
            highest_ = t;
            highestAt_ = k;
        }
        // Only the first issue of a number is recorded, since the missing-fare check asks for the
        // earliest stop at which a passenger could hold that ticket. The range test also keeps t
        // within both arrays.
        if (t >= 1 && t <= kCells && !issued_[static_cast<size_t>(t)]) {
            issued_[static_cast<size_t>(t)] = true;
            firstIssuedAt_[static_cast<size_t>(t)] = k;
        }
    }

    void fares(int k, bool anyTicket) {
        const StopEntry& e = table_[k];
        for (int i = 1; i <= kCells; ++i) {
            // Wider than the stored 16 bits, so that the doubling below cannot overflow: 32767
            // becomes 65534.
            const qint64 v = e.column(i);
            // A cell gets one range finding at most: a fare that already does not fit is not
            // reported again for its doubled form. In a cell of four plain digits, 6000 fits, but
            // its double 12000 would show as 2000.
            if (!cell_.fits(v)) {
                add(Level::Warning, "fare-range", k, i,
                    QStringLiteral("fare %1 does not fit the %2 digits of a cell: it shows as %3")
                        .arg(v)
                        .arg(cell_.positions())
                        .arg(cell_.shown(v)),
                    QStringLiteral("運賃 %1 は枠の %2 桁に入らず、%3 と表示されます")
                        .arg(v)
                        .arg(cell_.positions())
                        .arg(cell_.shown(v)));
            } else if (v != -1 && !cell_.fits(2 * v)) {
                // The late-night fare is the stored one doubled; -1 stays -1.
                add(Level::Info, "late-night-range", k, i,
                    QStringLiteral("with the late-night fare on, %1 doubles to %2 and shows as %3")
                        .arg(v)
                        .arg(2 * v)
                        .arg(cell_.shown(2 * v)),
                    QStringLiteral("深夜運賃では %1 が倍の %2 になり、%3 と表示されます")
                        .arg(v)
                        .arg(2 * v)
                        .arg(cell_.shown(2 * v)));
            }
            // Say ticket 3 is first issued at stop 5. Any value but 0 in column 3 of stop 4 is
            // reported as unissued. At stop 5 itself both a fare and a blank pass. From stop 6 on,
            // a blank is reported as missing by the check that follows.
            if (anyTicket && v != 0 && !issued_[static_cast<size_t>(i)])
                add(Level::Warning, "unissued-fare", k, i,
                    QStringLiteral("fare %1 under ticket number %2, which no stop so far has "
                                   "issued: the cell should be blank")
                        .arg(v)
                        .arg(i),
                    QStringLiteral("まだどの停留所も発行していない整理券番号 %2 に運賃 %1 が"
                                   "あります: 空欄のはずです")
                        .arg(v)
                        .arg(i));
            // A passenger holding the ticket has boarded before this stop:
            // a blank cell leaves the fare unsaid (a new stop's, say).
            if (const int from = firstIssuedAt_[static_cast<size_t>(i)];
                v == 0 && from > 0 && from < k)
                add(Level::Warning, "fare-missing", k, i,
                    QStringLiteral("no fare under ticket number %1, issued at stop %2: the fare "
                                   "is not entered")
                        .arg(i)
                        .arg(from),
                    QStringLiteral("停留所%2 で発行した整理券番号 %1 の運賃がありません: "
                                   "入力されていません")
                        .arg(i)
                        .arg(from));
        }
    }

    void name(int k) {
        // The line pads a name so that no double-byte character starts on
        // the second byte of a 2-byte cell ("1番線" → "1 番線") and so none is
        // cut; whether it scrolls is judged on that text, with the line's own
        // functions.
        const QString& name = table_[k].Name;
        // Both the length and the characters checked below come from this padded text, not from
        // the stored name.
        const UnitText units = ToUnits(name);
        const QString& shown = units.text;
        // Two bytes make one cell, hence the n / 2 in the messages: 18 bytes are 9 cells, one more
        // than the 8 that fit.
        const int n = units.byteLength();
        // A name that scrolls on its own gets this finding alone; the width beside the prefix is
        // tried only for a name that fits without it.
        if (Chimei::scrolls(n, false))
            add(Level::Info, "scrolls", k, 0,
                QStringLiteral("the name takes %1 two-byte cells and scrolls (8 fit)").arg(n / 2),
                QStringLiteral("停留所名は全角 %1 文字分あり、流れます（8 文字まで入ります）")
                    .arg(n / 2));
        else if (k >= 2 && Chimei::scrolls(n, true)) // the first stop never shows the prefix
            add(Level::Info, "scrolls", k, 0,
                QStringLiteral("the name takes %1 two-byte cells and scrolls when the \"次は\" "
                               "prefix is on (6 fit beside it)")
                    .arg(n / 2),
                QStringLiteral("停留所名は全角 %1 文字分あり、「次は」を付けると流れます"
                               "（その横には 6 文字まで）")
                    .arg(n / 2));

        std::vector<char32_t> controls, blank;
        // toUcs4 yields whole characters, so one stored as a surrogate pair is asked about once
        // and not as two halves.
        for (char32_t c : shown.toUcs4()) {
            // Control characters are sorted out first and never reach the probe. Spaces, the
            // full-width one included, are meant to light nothing and are passed over. Without a
            // drawsDots function the blank check does not take place.
            if (IsControl(c))
                controls.push_back(c);
            else if (c != u' ' && c != 0x3000 && options_.drawsDots && !options_.drawsDots(c))
                blank.push_back(c);
        }
        if (!controls.empty())
            add(Level::Warning, "control-character", k, 0,
                QStringLiteral("the name holds the control characters %1: the line shows nothing "
                               "for them, a terminal and the voice would take them as commands, "
                               "and hy3tool build and the editor refuse them")
                    .arg(charList(controls)),
                QStringLiteral(
                    "停留所名に制御文字 %1 があります: 表示器には何も出ず、"
                    "端末や音声には命令として働きます（表からの作成とエディターの入力では"
                    "使えません）")
                    .arg(charList(controls)));
        if (!blank.empty())
            add(Level::Warning, "no-dots", k, 0,
                QStringLiteral(
                    "the stop-name line cannot show %1: no face holds it, or no dot lights")
                    .arg(charList(blank)),
                QStringLiteral("停留所名の表示に %1 を出せません: どの書体にもないか、"
                               "点が一つも灯りません")
                    .arg(charList(blank)));
    }

    void sound(int k) {
        // 0, which lintCommand passes when --sound-column is not given, falls outside the range
        // and turns this check off.
        const int c = options_.soundColumn;
        if (c < 1 || c > StopTable::kColumns)
            return;
        const int v = table_[k].column(c);
        // 0 chooses no step sound but is a normal value, so it is not reported.
        if (v < 0 || v > 3)
            add(Level::Warning, "sound-value", k, c,
                QStringLiteral("sound column %1 holds %2: only 1, 2 and 3 choose a step sound")
                    .arg(c)
                    .arg(v),
                QStringLiteral("音の列 %1 の値が %2 です: 送りの音を選ぶのは 1、2、3 だけです")
                    .arg(c)
                    .arg(v));
    }

    const StopTable& table_;
    const int count_;
    const LintOptions& options_;
    CellText cell_;
    // Indexed by the ticket number itself, from 1 to kCells, hence the extra place; place 0 stays
    // unused.
    std::array<bool, kCells + 1> issued_{};
    std::array<int, kCells + 1> firstIssuedAt_{}; // 0: not issued so far
    // The highest ticket number so far and the stop that first issued it, both 0 until a stop
    // issues one.
    int highest_ = 0;
    int highestAt_ = 0;
    std::vector<Finding> out_;
};

// FindingsJson uses this word whatever the language, so scripts can test it; only the message
// there is translated.
QString levelWord(Level level) {
    return level == Level::Warning ? QStringLiteral("warning") : QStringLiteral("info");
}

QString levelWordJa(Level level) {
    return level == Level::Warning ? QStringLiteral("警告") : QStringLiteral("情報");
}

} // namespace

QString messageIn(const Finding& f, Language language) {
    // A finding made without a Japanese text keeps its English one.
    return language == Language::Japanese && !f.messageJa.isEmpty() ? f.messageJa : f.message;
}

std::vector<Finding> LintRoute(const StopTable& table, int count, const LintOptions& options) {
    // Keeps every record index within the table; a negative count is checked as an empty route.
    count = std::clamp(count, 0, StopTable::kMaxEntries);
    return Linter(table, count, options).run();
}

namespace {

// Whether some installed face holds `text`: a character none holds is drawn
// as the first face's empty box, which lights dots but shows nothing of it.
bool held(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    // createLine has to stand between beginLayout and endLayout. Without a line there are no glyph
    // runs, and the loop below would find nothing missing for any text.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // Glyph index 0 is a font's mark for a character it lacks. One such glyph is enough to answer
    // false.
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}

bool anyDot(const ChimeiSampler& sampler) {
    // The dots a drawing lights are its exactly black pixels (ChimeiSampler::isBlack).
    const QImage& image = sampler.image();
    for (int j = 0; j < ChimeiSampler::Size; ++j) {
        // Reads four bytes for each pixel, so the sampler's image has to be in a 32-bit format.
        // The mask drops the alpha byte: 0xFF000000 counts as a lit dot, 0xFF010101 does not.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(j));
        for (int i = 0; i < ChimeiSampler::Size; ++i)
            if ((line[i] & 0xFFFFFF) == 0)
                return true;
    }
    return false;
}

} // namespace

// The returned function draws with fonts, so the GUI application has to exist before it is made
// and for as long as it is used.
std::function<bool(char32_t)> StopNameDotProbe() {
    struct State {
        ChimeiSampler sampler;
        QHash<char32_t, bool> known;
        // Per face: the font the sampler draws with and what its own face holds.
        std::optional<QFontMetrics> metrics[2];
    };
    // std::function copies what it holds. Behind a shared pointer, all copies use one sampler and
    // one set of answers, and the lambda can change them without being mutable.
    auto state = std::make_shared<State>();
    return [state](char32_t c) {
        // Stop names repeat many characters, so each is worked out once per probe and then
        // answered from the table.
        if (const auto it = state->known.constFind(c); it != state->known.cend())
            return *it;
        ChimeiSampler& sampler = state->sampler;
        const QString unit = QString::fromUcs4(&c, 1);
        // As the line draws a unit: its face by the character's code, the
        // characters it swaps for better dots swapped.
        const Chimei::Face face = Chimei::faceForUnit(0, Chimei::firstCode(unit));
        // The face has to be set before font() is read: the metrics below are made from the font
        // in force at that moment and then kept for the face.
        sampler.setFace(face);
        const QString drawn = Chimei::replaceUnit(unit);
        // Slot 0 is for Gothic and slot 1 for any other face; each is filled when its first
        // character comes up.
        auto& metrics = state->metrics[face == Chimei::Face::Gothic ? 0 : 1];
        if (!metrics)
            metrics.emplace(sampler.font());
        // The face's own table answers at once; only a character it lacks
        // needs the search through the other faces.
        bool lit = metrics->inFontUcs4(drawn.toUcs4().value(0)) || held(drawn, sampler.font());
        // A character that no face holds stays unlit without being drawn, since its empty box
        // would light dots. One that is held is drawn on a cleared surface, so that dots left from
        // the character before do not count for it.
        if (lit) {
            sampler.clear();
            sampler.draw(drawn);
            lit = anyDot(sampler);
        }
        // Stored under the character asked about, not the one it was swapped for, because the
        // lookup above uses the former.
        state->known.insert(c, lit);
        return lit;
    };
}

QString FormatFinding(const QString& file, const Finding& f, Language language) {
    const bool ja = language == Language::Japanese;
    QString s = ShowControls(file) + QStringLiteral(": ");
    // A finding about a stop reads like: route.hy3: stop 4 "X", column 3: warning: and then the
    // message. One about the whole route has stop 0 and goes straight from the file name to the
    // level.
    if (f.stop > 0) {
        s += (ja ? QStringLiteral("停留所%1「%2」") : QStringLiteral("stop %1 \"%2\""))
                 .arg(f.stop)
                 .arg(ShowControls(f.name));
        if (f.column > 0)
            s += (ja ? QStringLiteral("、列%1") : QStringLiteral(", column %1")).arg(f.column);
        s += QStringLiteral(": ");
    }
    return s + (ja ? levelWordJa(f.level) : levelWord(f.level)) + QStringLiteral(": ") +
           messageIn(f, language);
}

QByteArray FindingsJson(const QString& file, int count, const std::vector<Finding>& findings,
                        Language language) {
    QJsonArray list;
    int warnings = 0;
    for (const Finding& f : findings) {
        // The comparison adds 1 for a warning and 0 for an info, so the total leaves infos out.
        warnings += f.level == Level::Warning;
        QJsonObject o;
        o.insert(QStringLiteral("level"), levelWord(f.level));
        o.insert(QStringLiteral("kind"), f.kind);
        // A default QJsonValue is null. Each finding thus has the same six keys, with stop and
        // name null for the whole route and column null where none applies, so scripts need not
        // test whether a key is there.
        o.insert(QStringLiteral("stop"), f.stop > 0 ? QJsonValue(f.stop) : QJsonValue());
        o.insert(QStringLiteral("name"), f.stop > 0 ? QJsonValue(f.name) : QJsonValue());
        o.insert(QStringLiteral("column"), f.column > 0 ? QJsonValue(f.column) : QJsonValue());
        o.insert(QStringLiteral("message"), messageIn(f, language));
        list.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("file"), file);
    root.insert(QStringLiteral("stops"), count);
    root.insert(QStringLiteral("warnings"), warnings);
    root.insert(QStringLiteral("findings"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace review

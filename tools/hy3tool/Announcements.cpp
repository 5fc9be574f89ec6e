/*
 * Builds the spoken entries of a route from a template and then the file that holds them.
 * makeAnnouncements walks the stops in running order, makes a map of placeholder values for the
 * stop at hand and fills the template's texts from it; a text that needs a value the stop lacks is
 * dropped, not written with a gap. The entries and the stop numbers they belong to grow side by
 * side in Announcements, and encodeAnnouncements needs them in step to name the stop of a text it
 * cannot encode. Route::words must be keyed as readWords keys it, since lookups go through
 * WordsFile::key.
 */
#include "Announcements.h"

#include "companion/ControlText.h"
#include "companion/Cp932.h"

#include <algorithm>
#include <optional>

namespace announce {

namespace {

using Values = std::map<QString, std::optional<QString>>;

// The text of `tmpl` with its placeholders filled in, or nothing when one it
// holds has no value.
std::optional<QString> expand(const QString& tmpl, const Values& values) {
    const QStringList parts = splitPlaceholders(tmpl);
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i % 2 == 0) {
            out += parts[i];
            continue;
        }
        // A name missing from the map and one mapped to nothing both drop the whole text. An empty
        // string is a value: {via} on a route without one adds nothing and the entry stays.
        const auto it = values.find(parts[i]);
        if (it == values.end() || !it->second)
            return std::nullopt;
        out += *it->second;
    }
    return out;
}

} // namespace

QString plainLatin(const QString& name) {
    // Only a Latin letter's accents go: the voiced marks of kana decompose too.
    const auto latin = [](QChar c) {
        return c.unicode() < 0x0250 || (c.unicode() >= 0x1E00 && c.unicode() <= 0x1EFF);
    };
    // KD splits Ō into O and a combining macron, and turns full-width letters into plain ones in
    // the same step.
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    QChar base;
    for (const QChar c : decomposed) {
        // A dropped mark does not become the base, so several marks on one letter all go. In a
        // decomposed が the base is か, outside the Latin ranges, and its voiced mark is kept.
        if (c.category() == QChar::Mark_NonSpacing && latin(base))
            continue;
        out += c;
        base = c;
    }
    // Joins the kana and the marks that were kept into single characters again.
    return out.normalized(QString::NormalizationForm_C).simplified();
}

std::string stopLabel(const Route& route, int stop) {
    // stop counts from 1. value() gives an empty name for a number outside the route, where []
    // would not be allowed.
    QString name = ShowControls(route.stops.value(stop - 1));
    constexpr qsizetype kShown = 30;
    if (name.size() > kShown)
        name = name.left(kShown) + QStringLiteral("…");
    return "stop " + std::to_string(stop) + " " + name.toStdString();
}

std::map<QString, WordsFile::Line> readWords(const QByteArray& bytes) {
    std::map<QString, WordsFile::Line> words;
    // emplace leaves a key that is already there alone, which is what makes the first line of a
    // word win.
    for (const QString& raw : QString::fromUtf8(bytes).split(u'\n'))
        if (const auto line = WordsFile::parseLine(raw))
            words.emplace(WordsFile::key(line->word), *line);
    return words;
}

Announcements makeAnnouncements(const Route& route, const Template& tmpl) {
    const int n = static_cast<int>(route.stops.size());
    if (n == 0)
        throw Error("the route has no stop");
    const auto wordsOf = [&](const QString& name) -> const WordsFile::Line* {
        const auto it = route.words.find(WordsFile::key(name));
        return it == route.words.end() ? nullptr : &it->second;
    };
    // Route::english is tested here alone: when it is false no name has an English form,
    // anyEnglish stays false and add stops before the English entries. The words file's Japanese
    // lines are still found through wordsOf.
    const auto englishOf = [&](const QString& name) -> std::optional<QString> {
        const WordsFile::Line* w = route.english ? wordsOf(name) : nullptr;
        if (!w || w->english.isEmpty())
            return std::nullopt;
        return plainLatin(w->english);
    };
    // Only the stops count here; an English name for the destination or the via does not bring
    // English entries by itself.
    bool anyEnglish = false;
    for (const QString& s : route.stops)
        anyEnglish = anyEnglish || englishOf(s).has_value();

    const QString destination =
        route.destination.isEmpty() ? route.stops.back() : route.destination;
    const auto viaEnglish = route.via.isEmpty() ? std::nullopt : englishOf(route.via);
    // k counts from 1, so stops[k - 1] is the stop itself and stops[k] the one after it. With
    // three stops, k = 2 gives the second as {stop} and the third as {next}; k = 3 has no {next}.
    const auto valuesAt = [&](int k) {
        const QString& stop = route.stops[k - 1];
        const auto optional = [](const QString& s) {
            return s.isEmpty() ? std::nullopt : std::optional<QString>(s);
        };
        Values v;
        v[QStringLiteral("stop")] = stop;
        v[QStringLiteral("stop.en")] = englishOf(stop);
        v[QStringLiteral("next")] = k < n ? std::optional(route.stops[k]) : std::nullopt;
        v[QStringLiteral("next.en")] = k < n ? englishOf(route.stops[k]) : std::nullopt;
        v[QStringLiteral("destination")] = destination;
        v[QStringLiteral("destination.en")] = englishOf(destination);
        // Unlike the names above, both via values are empty strings when there is nothing to say,
        // so that a text holding them is not dropped.
        v[QStringLiteral("via")] =
            route.via.isEmpty() ? QString() : route.via + QStringLiteral("経由、");
        v[QStringLiteral("via.en")] =
            viaEnglish ? QStringLiteral(" via ") + *viaEnglish : QString();
        v[QStringLiteral("route")] = route.number;
        // The stop's own lines: a template's may hold placeholders, the words
        // file's is plain text.
        const QString key = WordsFile::key(stop);
        // The lines are expanded before "extra" and "extra.en" are in the map, so a line that
        // names either of them has no value. A template line that cannot be expanded does not fall
        // back to the words file.
        std::optional<QString> extra, extraEnglish;
        if (const auto it = tmpl.extra.find(key); it != tmpl.extra.end())
            extra = expand(it->second, v);
        else if (const WordsFile::Line* w = wordsOf(stop))
            extra = w->extra;
        if (const auto it = tmpl.extraEnglish.find(key); it != tmpl.extraEnglish.end())
            extraEnglish = expand(it->second, v);
        // An empty line counts as none, so a text with {extra} is left out and not spoken with a
        // hole in it.
        v[QStringLiteral("extra")] = extra ? optional(*extra) : std::nullopt;
        v[QStringLiteral("extra.en")] = extraEnglish ? optional(*extraEnglish) : std::nullopt;
        return v;
    };

    Announcements out;
    std::string changedLabel;
    // An English entry follows its Japanese one: where that is left out, so is it.
    const auto add = [&](Kind kind, int k, const Values& values) {
        for (const bool english : {false, true}) {
            if (english && !anyEnglish)
                return;
            const auto& entry = tmpl.entry(kind, english);
            if (!entry)
                return;
            const auto text = expand(entry->text, values);
            if (!text)
                return;
            // The voice is never given a control character (a line break
            // becomes a blank); the file could not hold a line break anyway.
            const QString stored = storableTapeText(DropControls(*text));
            // The length is checked on the text as stored, after the control characters are gone,
            // in UTF-16 units.
            if (stored.size() > kMaxTapeTextChars)
                throw Error(stopLabel(route, k) + ": its " + kindName(kind).toStdString() +
                            (english ? ".en" : "") + " entry would be " +
                            std::to_string(stored.size()) + " characters long, more than the " +
                            std::to_string(kMaxTapeTextChars) +
                            " one announcement may hold (the program would not load the file)");
            if (stored != *text)
                out.notes << QString::fromStdString(stopLabel(route, k)) +
                                 QStringLiteral(": control characters are left out (a line "
                                                "break as a blank), a double quote inside a "
                                                "quoted text is written as ”");
            out.entries.push_back({stored, entry->step, entry->sound});
            out.stops.push_back(k);
            out.english += english ? 1 : 0;
        }
    };

    // For three stops the order is Opening at 1; Next, Extra, Alight, Soon at 2; Last, Extra, Soon
    // and Closing at 3. A route of one stop skips the loop and has an opening and a closing only.
    add(Kind::Opening, 1, valuesAt(1));
    for (int k = 2; k <= n; ++k) {
        const Values v = valuesAt(k);
        add(k == n ? Kind::Last : Kind::Next, k, v);
        add(Kind::Extra, k, v);
        if (k < n)
            add(Kind::Alight, k, v);
        add(Kind::Soon, k, v);
    }
    add(Kind::Closing, n, valuesAt(n));
    if (out.entries.empty())
        throw Error("the template leaves every entry out");
    // Several entries of one stop can raise the same note.
    out.notes.removeDuplicates();
    return out;
}

TapeFile encodeAnnouncements(const Announcements& a, const Route& route) {
    TapeFile f;
    bool utf8 = false;
    const auto bytes = encodeTapeData(a.entries, &utf8);
    if (!bytes)
        throw Error("the announcements cannot be written as an announcement file");
    f.bytes = *bytes;
    // encodeTapeData tells only that it chose UTF-8, so the texts are encoded again one by one to
    // find the first that fails.
    if (utf8) {
        for (size_t i = 0; i < a.entries.size(); ++i) {
            Cp932::Error e;
            const QString& text = a.entries[i].Text;
            if (!Cp932::encode(text, &e)) {
                // Keeps the index on a character of the text: an offset of 5 in a text of 5
                // becomes 4. A character outside the BMP takes two units and must be quoted whole.
                const qsizetype at = std::clamp<qsizetype>(e.offset, 0, text.size() - 1);
                const qsizetype len = text[at].isHighSurrogate() ? 2 : 1;
                f.encodingNote = QString::fromStdString(stopLabel(route, a.stops[i])) +
                                 QStringLiteral(": the character %1 has no code page 932 form, "
                                                "so the file is written in UTF-8 with a byte "
                                                "order mark (the program reads it; older "
                                                "tools may not)")
                                     .arg(text.mid(at, len));
                break;
            }
        }
        // Reached when each text has a code page 932 form by itself and UTF-8 was chosen all the
        // same.
        if (f.encodingNote.isEmpty())
            f.encodingNote = QStringLiteral("the file is written in UTF-8 with a byte order mark, "
                                            "since a text would not read back from code page 932");
    }
    return f;
}

} // namespace announce

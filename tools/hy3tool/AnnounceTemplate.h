#pragma once

// The template `hy3tool announce` makes a route's announcements by: for each
// kind of entry its step flag, sound flag and text with placeholders such as
// {stop}, and the lines chosen stops add. A file (UTF-8) sets the kinds it
// names; the others keep the built-in ones (see docs/data-files.md).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <stdexcept>

namespace announce {

// Bad input: what() is one line in UTF-8 ("line 3: ...", "stop 4 駅前: ...").
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// In the order the entries of one stop are written.
enum class Kind {
    Opening, // at the first stop, before the first step
    Next,    // steps to a stop before the last
    Last,    // steps to the last stop
    Extra,   // a chosen stop's own line, after its Next or Last
    Alight,  // after Next (the last stop needs none)
    Soon,    // as the bus comes to the stop: after the stop's other entries
    Closing, // at the last stop, after everything else
};
inline constexpr int kKinds = 7;

// The kind's name in a template ("opening", "next", ...).
QString kindName(Kind kind);

// The placeholders a text may hold, in the order the docs list them.
const QStringList& placeholderNames();

struct EntryTemplate {
    qint16 step = 0;
    qint16 sound = 0;
    QString text; // with placeholders; braces doubled where meant as such
};

struct Template {
    // [kind][0]: the Japanese entry, [kind][1]: the English one after it;
    // nothing where the kind is not written.
    std::array<std::array<std::optional<EntryTemplate>, 2>, kKinds> entries;
    // The lines of chosen stops, by stop name as WordsFile::key gives it.
    std::map<QString, QString> extra, extraEnglish;

    const std::optional<EntryTemplate>& entry(Kind kind, bool english) const {
        return entries[static_cast<size_t>(kind)][english ? 1 : 0];
    }
};

// The template without a file: an opening, 次は at every stop but the first
// (次は、終点、... at the last), each stop's own line where it has one, and a
// closing; each with an English entry after it.
Template builtInTemplate();

// The built-in template with the kinds and stop lines of a template file's
// bytes over it. Throws Error with the line for a file that is not UTF-8,
// holds nothing, names a kind twice or an unknown one, has a flag outside
// -32768..32767, a brace never closed or a placeholder that does not exist.
Template parseTemplate(const QByteArray& bytes);

// The parts of a text: literal text at even places, placeholder names at odd
// ones ("次は、{stop}です。" → "次は、", "stop", "です。"). Throws Error, without
// a line, for a brace never closed or an unknown placeholder.
QStringList splitPlaceholders(const QString& text);

} // namespace announce

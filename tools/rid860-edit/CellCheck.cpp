#include "CellCheck.h"

#include "hy3tool/Hy3Csv.h"

#include "fare/FareFormat.h"
#include "fare/Ports.h"

#include <limits>

namespace edit {

namespace {

CellVerdict refuse(const QString& reason) {
    return {std::nullopt, reason};
}

// A whole number, or nullopt when the text is not one (or is too long to be
// one of ours).
std::optional<long long> parseInteger(const QString& typed) {
    // The KC form turns full-width digits and signs into plain ones, but leaves U+2212 alone,
    // hence the extra test below.
    const QString text = typed.normalized(QString::NormalizationForm_KC).trimmed();
    if (text.isEmpty())
        return 0;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == QChar(0x2212)) {
        negative = true;
        i = 1;
    } else if (text[0] == u'+') {
        i = 1;
    }
    // A lone sign is no number. Twelve digits at most, leading zeros included, keep the sum below
    // far from overflow.
    if (i == text.size() || text.size() - i > 12)
        return std::nullopt;
    long long v = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return negative ? -v : v;
}

// The rule hy3tool build holds to, said in the editor's words.
CellVerdict checkName(const QString& text) {
    hy3::NameCheck check = hy3::checkName(text);
    switch (check.problem) {
    case hy3::NameCheck::Problem::None:
        break;
    case hy3::NameCheck::Problem::ControlCharacter:
        return refuse(QStringLiteral("停留所名に制御文字（改行やタブなど）は使えません"));
    case hy3::NameCheck::Problem::NoCodePage932Form:
        return refuse(QStringLiteral("「%1」はシフトJIS（コードページ932）で書けない文字です")
                          .arg(QString::fromUcs4(&check.character, 1)));
    case hy3::NameCheck::Problem::TooLong:
        return refuse(
            QStringLiteral("停留所名が長すぎます（%1バイトまで）").arg(FareFormat::kMaxNameBytes));
    }
    return {CellValue{std::move(check.encoded), 0}, {}};
}

} // namespace

CellVerdict checkCell(int column, const QString& text) {
    if (column == kNameColumn)
        return checkName(text);
    const auto v = parseInteger(text);
    if (column == kTicketColumn) {
        if (!v)
            return refuse(QStringLiteral("整理券番号は数字で入力してください"));
        // Ticket k is shown above fare cell k; a number without a cell can
        // never be shown, and a negative one is no ticket.
        if (*v < 0 || *v > kFareCells)
            return refuse(QStringLiteral("整理券番号は0から%1までです").arg(kFareCells));
        return {CellValue{{}, static_cast<qint16>(*v)}, {}};
    }
    if (!v)
        return refuse(
            QStringLiteral("列%1の値は数字で入力してください").arg(valueColumnOf(column)));
    // Compared as long long before narrowing: 32767 passes, while 32768 is refused instead of
    // wrapping to -32768.
    constexpr long long lo = std::numeric_limits<qint16>::min();
    constexpr long long hi = std::numeric_limits<qint16>::max();
    if (*v < lo || *v > hi)
        return refuse(QStringLiteral("列%1の値は%2から%3までです（運賃データに書ける範囲）")
                          .arg(valueColumnOf(column))
                          .arg(lo)
                          .arg(hi));
    return {CellValue{{}, static_cast<qint16>(*v)}, {}};
}

} // namespace edit

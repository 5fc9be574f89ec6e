#pragma once

#include "fare/Ports.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>
#include <vector>

// Both date forms the plugin is handed; nullopt for anything else.
std::optional<QDate> parseTicketDate(const QString& text);
std::optional<QTime> parseTicketTime(const QString& text);

// "令和8年12月20日" style: the era in use on that day, year 1 written 元年.
// Days before the Meiji era are written in the western calendar.
QString eraDate(QDate date);
// "R8.12.20" style, with the era's initial.
QString eraDateShort(QDate date);

// A text with placeholders such as "{ticket:2}" or "{date:era}", compiled once
// when the plugin is read and expanded at every drawing.
class TicketTemplate {
public:
    enum class Source { Literal, Stop, Ticket, Index, Route, Date, Time, Company, CompanyNo };

    struct Item {
        Source source = Source::Literal;
        QString literal; // Literal only
        QString format;  // the text after ':' (empty for none)
        int pad = 0;     // numbers: zero padding width
    };

    // Compiles `text`; on failure returns nullopt and sets `error` (with the
    // 0-based column of the fault in `column`).
    static std::optional<TicketTemplate> compile(const QString& text, QString* error,
                                                 int* column = nullptr);

    QString expand(const TicketFields& f) const;
    // What one item prints for `f`.
    static QString expandItem(const Item& item, const TicketFields& f);

    // True when every placeholder yields only the digits 0-9 for any value that
    // is not negative: what bar code data may draw on.
    bool placeholdersNumeric() const;
    // The most characters the template can print: a stop name counted at the
    // most a fare file holds, a number with its sign, a date text as given at
    // kMaxDateChars.
    qsizetype maxChars() const;
    static constexpr qsizetype kMaxStopChars = 0xFFFF;
    static constexpr qsizetype kMaxDateChars = 64;
    // Literal characters of the template, joined (for charset checks).
    QString literals() const;
    const std::vector<Item>& items() const { return items_; }

private:
    std::vector<Item> items_;
};

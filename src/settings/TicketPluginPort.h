#pragma once

#include <QString>
#include <QStringList>

#include <array>

// What a ticket plugin says of itself: fourteen 32-bit fields, all 0 until a
// valid plugin fills them. Field numbers are 1-based as plugin authors see them.
struct PlginInfo {
    std::array<qint32, 14> fields{};
    qint32 field(int number) const { return fields.at(static_cast<std::size_t>(number - 1)); }
    qint32& field(int number) { return fields.at(static_cast<std::size_t>(number - 1)); }
};

// The ticket plugin host as the options window needs it. A plugin is data,
// never code; the host validates it on every call.
class TicketPluginPort {
public:
    virtual ~TicketPluginPort() = default;
    // Fills `info` and returns true for a valid plugin at `path`; false (info
    // untouched beyond its zeroes) for anything else.
    virtual bool GetPlgInfo(const QString& path, PlginInfo& info) = 0;
    // The plugin's remarks, lines separated by "\n"; empty for an invalid plugin.
    virtual QString PlgComment(const QString& path) = 0;
    // The plugin's company names in list order; empty for an invalid plugin.
    virtual QStringList CorpNames(const QString& path) = 0;
};

// The control panel's side of a plugin choice: its company list Combo1 and the
// size of the preview surface picSeirikenPrev.
class TicketPanelPort {
public:
    virtual ~TicketPanelPort() = default;
    virtual void ClearCompanies() = 0;
    virtual void SetCompanies(const QStringList& names) = 0;
    virtual void SetPreviewSize(int width, int height) = 0;
};

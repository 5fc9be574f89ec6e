#pragma once

#include "settings/TicketPluginPort.h"
#include "ticket/TicketPlugin.h"

#include <QHash>
#include <QPainter>

#include <functional>
#include <memory>

// Reads a plugin file as the host does: only a regular file (a FIFO or a
// device never blocks the reader), at most TicketPlugin::kMaxFileBytes.
std::optional<QByteArray> readPluginFile(const QString& path, TicketPluginError* error);

// The capability list of the options page for a plugin's fields, line by line.
QStringList plginCapabilityLines(const PlginInfo& info);

// The ticket plugin host. Every call reads the plugin afresh unless the file
// is unchanged since the last read (same size, change time and inode), so a
// plugin edited on disk shows at the next stop without a restart.
class TicketHost : public TicketPluginPort {
public:
    // Where rejections are told, "path: line N, field 'f': why"; nowhere when
    // empty. A rejection is told once per change of the file while drawing,
    // and at every GetPlgInfo.
    using Report = std::function<void(const QString&)>;
    // Standard error, as the program tells them.
    static void toStandardError(const QString& line);

    explicit TicketHost(Report report = toStandardError);

    // The valid plugin at `path`, or null with the reason in `error`.
    std::shared_ptr<const TicketPlugin> load(const QString& path,
                                             TicketPluginError* error = nullptr);

    // VX4_GetPlgInfo: fills `info` for a valid plugin; false (info left as
    // it was) for anything else.
    bool GetPlgInfo(const QString& path, PlginInfo& info) override;
    // VX4_SetPlgComment's remarks, lines joined by "\n"; empty when invalid.
    QString PlgComment(const QString& path) override;
    // VX4_SetCorpAddList's names in list order; empty when invalid.
    QStringList CorpNames(const QString& path) override;

    // Draws the ticket of `fields` with the plugin at `path`; false, drawing
    // nothing, when there is no valid plugin there.
    bool DrawSeiriken(const QString& path, QPainter& painter, const TicketFields& fields);

private:
    struct Entry {
        qint64 size = -1, ctimeNs = 0, mtimeNs = 0;
        quint64 inode = 0;
        std::shared_ptr<const TicketPlugin> plugin;
        TicketPluginError error;
    };
    const Entry& entry(const QString& path, bool* fresh);
    Report report_;
    QHash<QString, Entry> cache_;
};

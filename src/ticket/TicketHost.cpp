/*
 * Serves ticket plug-in files by path: their fields, remarks, company names and the drawing of a
 * ticket. Every request goes through entry(), which compares the file's current stat data with the
 * cached entry and reads and parses the file again only when they differ. Failures are cached like
 * successes, so a bad file is not parsed again until it changes. The public calls differ in how
 * they tell of a failure: GetPlgInfo reports each time, DrawSeiriken only when the file was just
 * read, the other two not at all.
 */
#include "ticket/TicketHost.h"

#include "companion/UserFile.h"
#include "ticket/TicketRenderer.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

QString capability(qint32 v) {
    return v == 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可");
}

} // namespace

// On failure `error`, if given, receives the reason with no position in the file.
std::optional<QByteArray> readPluginFile(const QString& path, TicketPluginError* error) {
    auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = TicketPluginError{0, {}, why};
        return std::nullopt;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file named"));
    const qsizetype cap = TicketPlugin::kMaxFileBytes;
    UserFile::Failure why;
    std::optional<QByteArray> bytes = UserFile::read(path, cap, &why);
    // Handled apart from the other failures so that the message can name the limit.
    if (why.error == UserFile::Error::TooLarge)
        return fail(QStringLiteral("larger than %1 bytes").arg(cap));
    if (!bytes)
        return fail(UserFile::describe(why));
    return bytes;
}

QStringList plginCapabilityLines(const PlginInfo& info) {
    QStringList l;
    l << QStringLiteral("日付の印字 ") + capability(info.field(4));
    l << QStringLiteral("時刻の印字 ") + capability(info.field(5));
    l << QStringLiteral("系統番号の印字 ") + capability(info.field(6));
    l << QStringLiteral("停名の印字 ") + capability(info.field(7));
    l << QStringLiteral("バーコード印字 ") + capability(info.field(8));
    // Fields 9 to 13 are shown only when field 8 is exactly 1.
    if (info.field(8) == 1) {
        l << QStringLiteral("バーコード本数 ---> %1").arg(info.field(9));
        l << QStringLiteral("バーコード系統方式 ") +
                 (info.field(11) == 1 ? QStringLiteral("---> 連番式")
                                      : QStringLiteral("---> 系統番号＋往復フラグ"));
        l << QStringLiteral("設定可能な系統範囲 ---> 1 ～ %1").arg(info.field(10));
        l << QStringLiteral("停留所認識範囲 ---> %1 ～ %2").arg(info.field(12)).arg(info.field(13));
    }
    // Any positive value counts here, while capability() accepts only 1.
    l << QStringLiteral("社名切り替え:") +
             (info.field(14) > 0 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可"));
    return l;
}

void TicketHost::toStandardError(const QString& line) {
    std::fprintf(stderr, "rid860: ticket plugin %s\n", line.toLocal8Bit().constData());
}

TicketHost::TicketHost(Report report) : report_(std::move(report)) {}

// The reference points into cache_ and holds only until the next call, which may insert or clear.
// `fresh` tells whether this call read the file.
const TicketHost::Entry& TicketHost::entry(const QString& path, bool* fresh) {
    *fresh = false;
    struct stat st {};
    Entry sig; // a file that cannot be stat'ed keeps size -1
    // The stat comes before the read: if the file changes in between, the older signature is
    // stored and the next call reads again.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        sig.size = st.st_size;
        sig.inode = st.st_ino;
        // Widened before multiplying so that the product is 64-bit; 2 s and 5 ns give 2000000005.
        sig.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        sig.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    }
    auto it = cache_.find(path);
    // The change time also catches a file rewritten at the same size with its modification time
    // put back.
    if (it != cache_.end() && it->size == sig.size && it->inode == sig.inode &&
        it->mtimeNs == sig.mtimeNs && it->ctimeNs == sig.ctimeNs)
        return *it;
    *fresh = true;
    if (const std::optional<QByteArray> bytes = readPluginFile(path, &sig.error)) {
        if (std::optional<TicketPlugin> p = parseTicketPlugin(*bytes, &sig.error))
            sig.plugin = std::make_shared<const TicketPlugin>(std::move(*p));
    }
    // Emptied as a whole once it holds 65 paths. Plug-ins still in use live on through their
    // shared_ptr.
    if (cache_.size() > 64)
        cache_.clear();
    return *cache_.insert(path, sig);
}

// Returns its own share of the plug-in, so the result outlasts the cache entry. `error` is written
// only on failure.
std::shared_ptr<const TicketPlugin> TicketHost::load(const QString& path,
                                                     TicketPluginError* error) {
    bool fresh = false;
    const Entry& e = entry(path, &fresh);
    if (!e.plugin && error)
        *error = e.error;
    return e.plugin;
}

// `info` is left untouched when this returns false.
bool TicketHost::GetPlgInfo(const QString& path, PlginInfo& info) {
    TicketPluginError err;
    const std::shared_ptr<const TicketPlugin> p = load(path, &err);
    if (!p) {
        if (report_)
            report_(path + QStringLiteral(": ") + err.describe());
        return false;
    }
    info.fields = p->fields;
    return true;
}

QString TicketHost::PlgComment(const QString& path) {
    const std::shared_ptr<const TicketPlugin> p = load(path);
    return p ? p->remarks : QString();
}

QStringList TicketHost::CorpNames(const QString& path) {
    const std::shared_ptr<const TicketPlugin> p = load(path);
    return p ? p->companies : QStringList();
}

bool TicketHost::DrawSeiriken(const QString& path, QPainter& painter, const TicketFields& fields) {
    bool fresh = false;
    const Entry& e = entry(path, &fresh);
    if (!e.plugin) {
        // A ticket may be drawn many times, so a failure is reported once per change of the file.
        // If another call has already read the file, it is no longer fresh and nothing is said
        // here.
        if (fresh && report_ && !path.isEmpty())
            report_(path + QStringLiteral(": ") + e.error.describe());
        return false;
    }
    // Keeps the plug-in alive through the drawing even if its cache entry is replaced meanwhile.
    const std::shared_ptr<const TicketPlugin> keep = e.plugin;
    drawTicket(painter, *keep, fields);
    return true;
}

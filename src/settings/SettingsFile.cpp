/*
 * Turns the settings records into one flat little-endian byte string and back, chooses the path it
 * lives at, and reads or writes it there. The layout has no tags or offsets: both directions walk
 * the option catalogue, then one fixed run of window, colour and cell fields, so a value's place
 * follows only from what precedes it. settingsFiles picks the paths, readSettingsBytes yields
 * bytes for decodeSettings, and writeSettingsBytes stores what encodeSettings made.
 */
#include "settings/SettingsFile.h"

#include "companion/AtomicWriter.h"
#include "companion/Cp932.h"
#include "companion/SystemErrorText.h"
#include "companion/UserFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Bytes an option takes in the file; 0 marks a text, which carries its own count. Colours need 4
// because 0x00BBGGRR does not fit in 16 bits.
int widthOf(OptKind k) {
    switch (k) {
    case OptKind::Colour:
        return 4;
    case OptKind::Text:
        return 0;
    default:
        return 2;
    }
}

class Writer {
public:
    void i16(qint32 v) {
        const qint16 x = qToLittleEndian(static_cast<qint16>(v));
        out.append(reinterpret_cast<const char*>(&x), 2);
    }
    void i32(qint32 v) {
        const qint32 x = qToLittleEndian(v);
        out.append(reinterpret_cast<const char*>(&x), 4);
    }
    void str(const QString& s) {
        QByteArray b = Cp932::encodeLenient(s);
        if (b.size() > 0xFFFF)
            b.truncate(0xFFFF); // the count has 16 bits
        // A size above 32767 turns negative in the cast but keeps its bits: 40000 is stored as
        // 0x9C40, which u16() reads back as 40000.
        i16(static_cast<qint32>(b.size()));
        out.append(b);
    }
    QByteArray out;
};

// Past the end every number is 0 and every text empty.
class Reader {
public:
    explicit Reader(QByteArrayView b) : b_(b) {}
    qint32 i16() {
        unsigned char x[2] = {0, 0};
        take(x, 2);
        // The cast restores the sign: bytes FF FF give 65535, then -1, the value of a selected
        // Choice.
        return static_cast<qint16>(x[0] | (x[1] << 8));
    }
    quint16 u16() { return static_cast<quint16>(i16()); }
    qint32 i32() {
        unsigned char x[4] = {0, 0, 0, 0};
        take(x, 4);
        return static_cast<qint32>(quint32(x[0]) | (quint32(x[1]) << 8) | (quint32(x[2]) << 16) |
                                   (quint32(x[3]) << 24));
    }
    QString str() {
        const qsizetype n = u16();
        // A count beyond the remaining data is cut to what is there, so a file ending inside a
        // text yields the text's beginning.
        const qsizetype have = std::min(n, b_.size() - pos_);
        const QByteArray bytes(b_.data() + pos_, have);
        pos_ += have;
        return Cp932::decodeLenient(bytes);
    }

private:
    // Leaves the caller's zeros where the data runs out: an i32 with only bytes 10 27 left becomes
    // 0x2710, or 10000.
    void take(unsigned char* x, qsizetype n) {
        for (qsizetype i = 0; i < n && pos_ < b_.size(); ++i)
            x[i] = static_cast<unsigned char>(b_[pos_++]);
    }
    QByteArrayView b_;
    qsizetype pos_ = 0;
};

} // namespace

OptionRecord OptionRecord::from(const OptionValues& v) {
    OptionRecord r;
    for (const OptionDef& d : optionCatalogue()) {
        const int i = static_cast<int>(d.id);
        if (d.kind == OptKind::Text)
            r.texts[i] = v.text(d.id);
        else
            r.numbers[i] = v.number(d.id);
    }
    return r;
}

// The order must match decodeSettings step for step; a field added or moved on one side alone
// shifts every later value.
QByteArray encodeSettings(const SettingsRecords& r) {
    Writer w;
    w.out.reserve(600);
    for (const OptionDef& d : optionCatalogue()) {
        const int i = static_cast<int>(d.id);
        switch (widthOf(d.kind)) {
        case 0:
            w.str(r.options.texts[i]);
            break;
        case 2:
            w.i16(r.options.numbers[i]);
            break;
        default:
            w.i32(r.options.numbers[i]);
        }
    }
    w.i16(r.ctrl.BackFrame);
    w.i32(r.ctrl.ScrollSpeed);
    w.i32(r.ctrl.ScrollInterval);
    w.i16(r.ctrl.LateNight);
    w.i16(r.ctrl.PreviewOpen);
    w.i32(r.ctrl.Left);
    w.i32(r.ctrl.Top);
    w.i32(r.form.Left);
    w.i32(r.form.Top);
    for (qint32 c : r.custColors)
        w.i32(c);
    w.i16(kFareCells);
    for (const DegitCellInfo& c : r.cells) {
        w.i16(c.Shift);
        w.i16(c.ZeroMode);
        w.i16(c.FillZero);
    }
    return w.out;
}

// Short input is not reported: empty bytes give Combo3 as 0, not its first-start value -1.
SettingsRecords decodeSettings(QByteArrayView bytes) {
    Reader rd(bytes);
    SettingsRecords r;
    for (const OptionDef& d : optionCatalogue()) {
        const int i = static_cast<int>(d.id);
        switch (widthOf(d.kind)) {
        case 0:
            r.options.texts[i] = rd.str();
            break;
        case 2:
            r.options.numbers[i] = rd.i16();
            break;
        default:
            r.options.numbers[i] = rd.i32();
        }
    }
    r.ctrl.BackFrame = static_cast<qint16>(rd.i16());
    r.ctrl.ScrollSpeed = rd.i32();
    r.ctrl.ScrollInterval = rd.i32();
    r.ctrl.LateNight = static_cast<qint16>(rd.i16());
    r.ctrl.PreviewOpen = static_cast<qint16>(rd.i16());
    r.ctrl.Left = rd.i32();
    r.ctrl.Top = rd.i32();
    r.form.Left = rd.i32();
    r.form.Top = rd.i32();
    for (qint32& c : r.custColors)
        c = rd.i32();
    // The stored count is only kept in the record; the loop below runs over the record's own cells
    // whatever it says.
    r.cellCount = static_cast<qint16>(rd.i16());
    for (DegitCellInfo& c : r.cells) {
        c.Shift = static_cast<qint16>(rd.i16());
        c.ZeroMode = static_cast<qint16>(rd.i16());
        c.FillZero = static_cast<qint16>(rd.i16());
    }
    return r;
}

QString settingsFilePath(const QString& exeDir, const QString& baseName) {
    const QString name = baseName + QStringLiteral(".in4");
    const QByteArray dir = QFile::encodeName(exeDir);
    // Creating a file in a folder takes both write and search permission; without them the user's
    // configuration folder is used.
    if (!exeDir.isEmpty() && ::access(dir.constData(), W_OK | X_OK) == 0)
        return QDir(exeDir).filePath(name);
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir(config).filePath(QStringLiteral("rid860/") + name);
}

SettingsPaths settingsFiles(const QString& exeDir, const QString& baseName) {
    SettingsPaths p(settingsFilePath(exeDir, baseName));
    const QString beside = QDir(exeDir).filePath(baseName + QStringLiteral(".in4"));
    struct stat st {};
    // The file beside the program is read only while the write path has none, so settings once
    // saved there win. errno is tested before the second lstat can change it; a failure other than
    // ENOENT does not trigger the fallback.
    if (!exeDir.isEmpty() && p.write != beside &&
        ::lstat(QFile::encodeName(p.write).constData(), &st) != 0 && errno == ENOENT &&
        ::lstat(QFile::encodeName(beside).constData(), &st) == 0)
        p.read = beside;
    return p;
}

// No bytes and an empty `why` mean there are no settings to read; a text in `why` means reading
// failed.
std::optional<QByteArray> readSettingsBytes(const QString& path, QString* why, qint64 limit) {
    if (why)
        why->clear();
    if (path.isEmpty())
        return std::nullopt;
    UserFile::Failure failure;
    auto bytes = UserFile::readHead(path, limit, &failure);
    if (bytes)
        return bytes;
    QString reason;
    switch (failure.error) {
    case UserFile::Error::Missing:
        return std::nullopt;
    case UserFile::Error::Folder:
    case UserFile::Error::NotRegular:
        reason = NotRegularFileText(failure.mode);
        break;
    default:
        // No file can exist under a name the system finds too long, so this counts as missing.
        if (failure.osError == ENAMETOOLONG)
            return std::nullopt;
        reason = SystemErrorText(failure.osError);
        break;
    }
    if (why)
        *why = reason;
    return std::nullopt;
}

bool writeSettingsBytes(const QString& path, const QByteArray& bytes, QString* error,
                        qint64 failAfter) {
    const QFileInfo fi(path);
    if (!QDir().mkpath(fi.absolutePath())) {
        if (error)
            *error = QStringLiteral("フォルダー %1 を作れません").arg(fi.absolutePath());
        return false;
    }
    // A returned text means failure; an empty optional is success.
    if (const auto why = writeFileAtomically(path, bytes, failAfter)) {
        if (error)
            *error = *why;
        return false;
    }
    return true;
}

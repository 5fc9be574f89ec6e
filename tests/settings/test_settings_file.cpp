// The settings file's bytes: the first-start layout against the field table,
// round trips, short files, and the file's location and writing.
#include "settings/SettingsFile.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The field table as users of the file know it: width in bytes (0 for a
// text) and first-start value, fields 1 to 74, then the blocks 9 to 11.
struct Field {
    int no;
    int width;
    qint64 first;
};
// clang-format off
const Field kTable[] = {
    {1, 0, 0}, {2, 0, 0},
    {3, 2, 1}, {4, 4, 0xFFFFFF}, {5, 4, 0xC0FFC0}, {6, 4, 0xC0FFC0}, {7, 2, 0}, {8, 2, 0},
    {9, 2, -1}, {10, 2, 0}, {11, 2, -1}, {12, 2, 0}, {13, 2, -1}, {14, 2, 0}, {15, 2, -1},
    {16, 2, 0}, {17, 0, 0}, {18, 0, 0}, {19, 0, 0},
    {20, 4, 0x808080}, {21, 4, 0x969696}, {22, 4, 0x72D2F8}, {23, 2, 0}, {24, 2, 0}, {25, 2, 0},
    {26, 2, 0}, {27, 2, 0}, {28, 2, 0}, {29, 2, 0}, {30, 2, 0}, {31, 2, 0}, {32, 2, 0},
    {33, 4, 0x808080}, {34, 4, 0x00FFFF}, {35, 2, -1}, {36, 2, 0}, {37, 2, -1}, {38, 4, 0x00FFFF},
    {39, 2, -1}, {40, 2, 0},
    {41, 0, 0}, {42, 0, 0}, {43, 2, -1}, {44, 2, 0}, {45, 2, 0}, {46, 2, -1}, {47, 0, 0},
    {48, 2, 0}, {49, 0, 0}, {50, 0, 0}, {51, 0, 0}, {52, 2, -1}, {53, 2, 0}, {54, 2, -1},
    {55, 2, 0}, {56, 0, 0}, {57, 0, 0}, {58, 0, 0}, {59, 0, 0},
    {60, 2, 0}, {61, 0, 0}, {62, 2, -1}, {63, 2, 0}, {64, 2, 0}, {65, 0, 0} /* the date */,
    {66, 2, 0}, {67, 4, 1}, {68, 4, 0}, {69, 2, 0}, {70, 2, 0}, {71, 4, 0}, {72, 4, 0},
    {73, 4, 0}, {74, 4, 0},
};
// clang-format on

void put(QByteArray& b, int width, qint64 v) {
    // Low byte first, negatives in two's complement: 0x72D2F8 at width 4 becomes F8 D2 72 00, and
    // -1 at width 2 becomes FF FF.
    for (int i = 0; i < width; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// ScrollSpeed is set by hand because field 67 starts at 1, the one non-zero value after the date;
// the form, colours and cells stay as SettingsRecords creates them.
SettingsRecords firstStart(QDate today) {
    SettingsRecords r;
    r.options = OptionRecord::from(OptionValues(today));
    r.ctrl.ScrollSpeed = 1;
    return r;
}

// A record in which every field differs from its first start.
SettingsRecords everythingChanged() {
    // Steps the offset added in the default case through 4, 5, 1, 2, 3 and round again. It is
    // never 0, so each check box and list position moves off its first start, and two in a row get
    // different offsets.
    SettingsRecords r;
    int n = 3;
    for (const OptionDef& d : optionCatalogue()) {
        const int i = static_cast<int>(d.id);
        switch (d.kind) {
        case OptKind::Text:
            // In code page 932 the second byte of both ソ and 表 is 0x5C, the backslash, so handling
            // the text byte by byte would damage it. The option's number keeps the texts apart.
            r.options.texts[i] = QStringLiteral("C:/運賃データ/第%1号\\ソ表～.wav").arg(i);
            break;
        case OptKind::Colour:
            r.options.numbers[i] = 0x00102030 + i;
            break;
        case OptKind::Choice:
            // Flips each button on its own, without the group rule: Option4 ends up as 0, -1, -1,
            // two selected at once, and the file has to carry that unchanged.
            r.options.numbers[i] = d.firstStart == 0 ? -1 : 0;
            break;
        default:
            r.options.numbers[i] = d.firstStart + 1 + (n++ % 5);
        }
    }
    r.ctrl = {1, 2000, 5000, 1, 1, -150, 7500};
    r.form = {30, -45};
    for (int i = 0; i < 17; ++i)
        r.custColors[size_t(i)] = 0x00010203 * (i + 1);
    // The third number is 1 or 2, so no cell equals an empty one. Cell 39 comes out as 4, 0, 2.
    for (int i = 0; i < 40; ++i)
        r.cells[size_t(i)] = {qint16(i % 5), qint16(i % 3), qint16(i % 2 + 1)};
    return r;
}

TEST(SettingsFile, FirstStartIs498BytesInTheTableOrder) {
    const QDate today(2026, 12, 20);
    QByteArray expected;
    for (const Field& f : kTable) {
        // A text is a two-byte length and then its bytes, with no terminator: the date gives 0A 00
        // and ten characters, an empty text just 00 00.
        if (f.width == 0) {
            const QByteArray text = f.no == 65 ? QByteArray("2026/12/20") : QByteArray();
            put(expected, 2, text.size());
            expected += text;
        } else {
            put(expected, f.width, f.first);
        }
    }
    for (int i = 0; i < 17; ++i)
        put(expected, 4, 0);
    put(expected, 2, 40);
    for (int i = 0; i < 40 * 3; ++i)
        put(expected, 2, 0);
    // 188 bytes of fields, 68 of colours, 2 of count and 240 of cells. Checked before the encoder
    // is called, so a slip in the table shows up as one.
    ASSERT_EQ(expected.size(), 498);
    EXPECT_EQ(encodeSettings(firstStart(today)).toHex(' '), expected.toHex(' '));
}

TEST(SettingsFile, EveryChangedFieldSurvivesARoundTrip) {
    const SettingsRecords r = everythingChanged();
    const QByteArray bytes = encodeSettings(r);
    const SettingsRecords back = decodeSettings(bytes);
    EXPECT_EQ(back, r);
    EXPECT_EQ(encodeSettings(back), bytes);
    // The texts are code page 932 bytes: "運" is 0x89 0x5E, "～" 0x81 0x60.
    EXPECT_TRUE(bytes.contains(QByteArray("\x89\x5E", 2)));
    EXPECT_TRUE(bytes.contains(QByteArray("\x81\x60", 2)));
}

TEST(SettingsFile, TheCountFieldIsIgnored) {
    SettingsRecords r = everythingChanged();
    QByteArray bytes = encodeSettings(r);
    // The count is the two bytes just before the 240 bytes of cells. Set to 0x8007, it would ask
    // for 32775 cells, or a negative number if read as signed; forty are read regardless.
    const qsizetype countAt = bytes.size() - 240 - 2;
    bytes[countAt] = char(0x07);
    bytes[countAt + 1] = char(0x80);
    const SettingsRecords back = decodeSettings(bytes);
    EXPECT_EQ(back.cells, r.cells);
    EXPECT_EQ(encodeSettings(back), encodeSettings(r)); // written as 40 again
}

TEST(SettingsFile, TextsWithoutACodePage932FormBecomeQuestionMarks) {
    SettingsRecords r = everythingChanged();
    // The emoji is a surrogate pair, two units in a QString, yet it must become one question mark,
    // not two.
    r.options.texts[static_cast<int>(OptId::txtSelectSound_7)] = QStringLiteral("/snd/ベル😀.wav");
    const SettingsRecords back = decodeSettings(encodeSettings(r));
    EXPECT_EQ(back.options.text(OptId::txtSelectSound_7), QStringLiteral("/snd/ベル?.wav"));
    SettingsRecords rest = back;
    rest.options.texts[static_cast<int>(OptId::txtSelectSound_7)] =
        r.options.text(OptId::txtSelectSound_7);
    EXPECT_EQ(rest, r) << "every other field stays as it was";
}

TEST(SettingsFile, EveryTruncationReadsTheRestAsZeros) {
    const SettingsRecords full = firstStart(QDate(2026, 12, 20));
    const QByteArray bytes = encodeSettings(full);
    ASSERT_EQ(bytes.size(), 498);
    const SettingsRecords zero = decodeSettings(QByteArray());
    for (int n = 0; n <= 497; ++n) {
        SCOPED_TRACE(n);
        const SettingsRecords r = decodeSettings(bytes.left(n));
        // Each option field wholly inside the prefix reads as written, each
        // wholly beyond it as zero or empty.
        qsizetype at = 0;
        for (const OptionDef& d : optionCatalogue()) {
            const int i = static_cast<int>(d.id);
            const bool text = d.kind == OptKind::Text;
            // The UTF-8 length can stand for the length in the file only because the first-start
            // texts are empty or the plain ASCII date.
            const qsizetype w = text ? 2 + full.options.texts[i].toUtf8().size()
                                     : (d.kind == OptKind::Colour ? 4 : 2);
            // A field cut through the middle meets neither condition and is not compared: with n =
            // 5, Check1 takes bytes 4 and 5 and only the first is there.
            if (at + w <= n) {
                EXPECT_EQ(r.options.numbers[i], full.options.numbers[i]) << d.name;
                EXPECT_EQ(r.options.texts[i], full.options.texts[i]) << d.name;
            } else if (at >= n) {
                EXPECT_EQ(r.options.numbers[i], 0) << d.name;
                EXPECT_TRUE(r.options.texts[i].isEmpty()) << d.name;
            }
            at += w;
        }
        // The cells come last: the prefix holds those that fit, zeros after.
        for (int c = 0; c < 40; ++c) {
            // Cells start at offset 258, six bytes each. At n = 264 the first fits whole, so those
            // from 1 on must be empty.
            if (498 - 240 + 6 * c >= n) {
                EXPECT_EQ(r.cells[size_t(c)], DegitCellInfo{});
            }
        }
        // Offset 188 is where the colours begin, so up to n = 187 not one of their bytes is
        // present.
        if (n < 498 - 240 - 2 - 68) {
            EXPECT_EQ(r.custColors, zero.custColors);
        }
    }
}

// The first text claims 65535 bytes; after its own two length bytes 598 remain, so it takes those,
// one character for each, and the later fields find nothing left.
TEST(SettingsFile, HugeCountsAndGarbageDecodeWithoutHarm) {
    QByteArray b(600, char(0xFF)); // every count 65535, every byte a stray lead
    const SettingsRecords r = decodeSettings(b);
    EXPECT_EQ(r.options.text(OptId::Text2_0).size(), 598) << "the bytes that are there";
    EXPECT_TRUE(r.options.text(OptId::Text2_1).isEmpty());
    EXPECT_EQ(r.cells[39], DegitCellInfo{});
}

TEST(SettingsLocation, BesideAWritableExecutableElseTheConfigFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(settingsFilePath(dir.path(), QStringLiteral("rid860")), dir.filePath("rid860.in4"));

    // qgetenv gives a null array when the variable is unset and an empty one when it is set to
    // nothing, so isNull at the end tells whether there is a value to restore.
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    const QString missing = dir.filePath(QStringLiteral("no/such/folder"));
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("cfg")).toUtf8());
    EXPECT_EQ(settingsFilePath(missing, QStringLiteral("rid860")),
              dir.filePath(QStringLiteral("cfg/rid860/rid860.in4")));
    qunsetenv("XDG_CONFIG_HOME");
    // The folder stays rid860 even when the base name is bus; only the file name follows the name
    // passed in. Without XDG_CONFIG_HOME the path falls back to .config in the home folder.
    EXPECT_EQ(settingsFilePath(missing, QStringLiteral("bus")),
              QDir::homePath() + QStringLiteral("/.config/rid860/bus.in4"));
    if (!oldXdg.isNull())
        qputenv("XDG_CONFIG_HOME", oldXdg);
}

// An installed program's folder cannot be written; a settings file put
// beside it is read until the first quit has saved one in the configuration
// folder.
TEST(SettingsLocation, BesideAReadOnlyExecutableReadUntilTheConfigFolderHasOne) {
    // Needs a file system it can turn read-only, and skips where that cannot be mounted. A mode
    // change on an ordinary folder would not do, since root can write there anyway.
    FullDisk exeDir;
    if (!exeDir.mounted())
        GTEST_SKIP() << exeDir.why().toStdString();
    QTemporaryDir home;
    const QString beside = exeDir.filePath(QStringLiteral("rid860.in4"));
    QFile(beside).open(QIODevice::WriteOnly);
    const QString bare = exeDir.filePath(QString());
    EXPECT_EQ(settingsFiles(bare, QStringLiteral("rid860")).read, beside)
        << "a writable folder: both beside";
    ASSERT_TRUE(exeDir.makeReadOnly());

    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    const QString config = home.filePath(QStringLiteral("rid860/rid860.in4"));
    // Read and write now part: the file beside still supplies the settings, while saving goes to
    // the configuration folder.
    SettingsPaths p = settingsFiles(bare, QStringLiteral("rid860"));
    EXPECT_EQ(p.read, beside);
    EXPECT_EQ(p.write, config);
    p = settingsFiles(bare, QStringLiteral("rid860-demo"));
    EXPECT_EQ(p.read, p.write) << "no file beside under that name";

    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("rid860"))));
    ASSERT_TRUE(QDir().mkdir(config)) << "even what cannot be read counts as there";
    p = settingsFiles(bare, QStringLiteral("rid860"));
    EXPECT_EQ(p.read, config);
    EXPECT_EQ(p.write, config);
    if (oldXdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldXdg);
}

TEST(SettingsLocation, OnlyRegularFilesAreRead) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.in4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = dir.filePath(QStringLiteral("empty.in4"));
    QFile(empty).open(QIODevice::WriteOnly);
    // A 300-character name is longer than common file systems allow, and like a missing folder it
    // counts as no file at all.
    const struct {
        QString path;
        const char* why; // empty: silent, as for no file at all
    } cases[] = {
        {dir.filePath(QStringLiteral("none.in4")), ""},
        {empty + QStringLiteral("/rid860.in4"), ""}, // no such folder
        {dir.filePath(QString(300, QLatin1Char('n'))), ""},
        {dir.path(), "ファイルではなくフォルダーです"},
        {fifo, "ファイルではなく FIFO です"}, // without waiting for a writer
    };
    for (const auto& c : cases) {
        // Filled in advance, so the silent cases prove that the reason is cleared and not merely
        // left alone.
        QString why = QStringLiteral("untouched");
        EXPECT_FALSE(readSettingsBytes(c.path, &why)) << c.path.toStdString();
        EXPECT_EQ(why, QString::fromUtf8(c.why)) << c.path.toStdString();
    }
    // An empty file is a successful read of no bytes, distinct from the empty optional that means
    // no file was read.
    ASSERT_TRUE(readSettingsBytes(empty));
    EXPECT_TRUE(readSettingsBytes(empty)->isEmpty());
}

TEST(SettingsWrite, AFailedSaveLeavesTheOldFileByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rid860.in4"));
    const QByteArray old = encodeSettings(everythingChanged());
    QString error;
    ASSERT_TRUE(writeSettingsBytes(path, old, &error)) << error.toStdString();

    const QByteArray next = encodeSettings(firstStart(QDate(2027, 1, 1)));
    // The last argument makes the write fail with 498 bytes to store; the old file must survive
    // that, so it cannot be overwritten in place.
    EXPECT_FALSE(writeSettingsBytes(path, next, &error, 100)) << "a write that fails halfway";
    EXPECT_FALSE(error.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("rid860.in4")})
        << "no temporary file is left behind";

    // A folder where the file should be (root may write anything else).
    const QString blocked = dir.filePath(QStringLiteral("blocked.in4"));
    // The folder inside keeps blocked from being empty, since an empty one could be removed or
    // replaced; it must still be there afterwards.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/keep")));
    EXPECT_FALSE(writeSettingsBytes(blocked, next, &error));
    EXPECT_TRUE(QFileInfo(blocked + QStringLiteral("/keep")).isDir());

    ASSERT_TRUE(writeSettingsBytes(path, next, &error));
    // A handle opened earlier stays with the old file if the save swaps in a new one, so it is
    // reopened before reading.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), next) << "a shorter file replaces a longer one whole";
}

} // namespace

namespace {

// Files written after the field table by hand load and save byte for byte.
TEST(SettingsFile, FilesFromTheFieldTableComeBackByteForByte) {
    for (const char* name : {"first-start.in4", "full.in4"}) {
        QFile f(QDir::cleanPath(
            QStringLiteral(RID_TEST_DATA "/../../fuzz/settings/seeds/fuzz_settings/") +
            QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = f.readAll();
        const SettingsRecords r = decodeSettings(bytes);
        EXPECT_EQ(encodeSettings(r), bytes) << name;
        // At these points the values are those of everythingChanged(), except the date and the
        // text's number, 1 here where that function gives 0.
        if (QByteArray(name) == "full.in4") {
            EXPECT_EQ(r.options.text(OptId::Text2_0),
                      QStringLiteral("C:/運賃データ/第1号\\ソ表～.wav"));
            EXPECT_EQ(r.options.text(OptId::Label10), QStringLiteral("2008/03/02"));
            EXPECT_EQ(r.ctrl, (CtrlDataRecord{1, 2000, 5000, 1, 1, -150, 7500}));
            EXPECT_EQ(r.custColors[16], 0x010203 * 17);
            EXPECT_EQ(r.cells[39], (DegitCellInfo{4, 0, 2}));
        }
    }
}

} // namespace

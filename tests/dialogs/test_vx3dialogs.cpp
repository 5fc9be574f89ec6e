// The companion library's choosers, answered from the test.
#include "dialogs/Vx3Dialogs.h"

#include "dialogs/QtJapanese.h"
#include "support/LanguageGuard.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The callback takes the place of a user: it gets the built dialog, works it and returns the
// result code that the chooser then acts on. Qt's custom colours are static, shared by every
// QColorDialog, and there are 16 of them. The block has 17 entries, so the last one has no Qt slot
// and must survive both calls.
TEST(Vx3ChooseColor, SixteenCustomColoursGoThroughQtAndTheSeventeenthStays) {
    std::array<qint32, 17> custom{};
    // The three channels differ in every entry but the first, so a swapped channel or shifted
    // index shows up: entry 5 must read back as (5, 10, 15).
    for (int i = 0; i < 17; ++i)
        custom[size_t(i)] = static_cast<qint32>(RGB(i, 2 * i, 3 * i));
    ColorRef colour = RGB(10, 20, 30);
    QColor shown;
    const int chosen = Vx3ChooseColor(nullptr, colour, custom, [&](QColorDialog& d) {
        shown = d.currentColor();
        EXPECT_EQ(QColorDialog::customColor(5), QColor(5, 10, 15));
        QColorDialog::setCustomColor(3, QColor(200, 100, 50)); // the user edits one
        d.setCurrentColor(QColor(1, 2, 250));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(shown, QColor(10, 20, 30)) << "the chooser starts from the present colour";
    EXPECT_EQ(colour, RGB(1, 2, 250));
    // The edit was made in Qt's static table, so this holds only if the table is copied back after
    // the callback returns.
    EXPECT_EQ(custom[3], static_cast<qint32>(RGB(200, 100, 50)));
    EXPECT_EQ(custom[16], static_cast<qint32>(RGB(16, 32, 48)));

    // Cancelled: 0, the colour kept, the custom block as the dialog left it.
    custom[16] = 0x00ABCDEF;
    const int cancelled = Vx3ChooseColor(nullptr, colour, custom, [](QColorDialog& d) {
        QColorDialog::setCustomColor(0, QColor(9, 9, 9));
        d.setCurrentColor(Qt::red);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(colour, RGB(1, 2, 250));
    EXPECT_EQ(custom[0], static_cast<qint32>(RGB(9, 9, 9)));
    EXPECT_EQ(custom[16], 0x00ABCDEF);
}

TEST(Vx3FileDlg, FilterPairsMatchRegardlessOfCase) {
    static const char kFilter[] = "Waveサウンド(*.wav)\0*.wav\0MIDIサウンド(*.mid)\0*.mid\0\0";
    // The explicit length is needed because the text has NULs inside and would otherwise end after
    // the first label. Taking off 1 drops the terminator the compiler adds but keeps the written
    // ones that close the list.
    const QString filter = QString::fromUtf8(kFilter, sizeof kFilter - 1);
    // Label and pattern alternate, and each letter of a pattern becomes a two-case set: "*.wav"
    // gives "*.[wW][aA][vV]". The label keeps its own "(*.wav)"; Qt reads the pattern from the
    // last parentheses.
    EXPECT_EQ(fileDialogFilters(filter),
              (QStringList{QStringLiteral("Waveサウンド(*.wav) (*.[wW][aA][vV])"),
                           QStringLiteral("MIDIサウンド(*.mid) (*.[mM][iI][dD])")}));
    EXPECT_TRUE(fileDialogFilters(QString()).isEmpty());

    QTemporaryDir dir;
    for (const char* name : {"CHIME.WAV", "bell.wav", "tune.mid", "note.txt"})
        QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    QDir d(dir.path());
    d.setNameFilters({caseFreePattern(QStringLiteral("*.wav"))});
    QStringList found = d.entryList(QDir::Files);
    // The sort compares by character code, so the capitals of "CHIME.WAV" come before "bell.wav".
    found.sort();
    EXPECT_EQ(found, (QStringList{"CHIME.WAV", "bell.wav"}));

    QStringList offered;
    const QString chosen = Vx3FileDlg(
        nullptr, 0, filter, QString(), QStringLiteral("サウンドの選択"), [&](QFileDialog& f) {
            offered = f.nameFilters();
            EXPECT_EQ(f.windowTitle(), QStringLiteral("サウンドの選択"));
            f.selectFile(dir.filePath(QStringLiteral("CHIME.WAV")));
            return int(QDialog::Accepted);
        });
    EXPECT_EQ(offered.size(), 2);
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("CHIME.WAV")));
    EXPECT_TRUE(Vx3FileDlg(nullptr, 0, filter, QString(), QString(), [](QFileDialog&) {
                    return int(QDialog::Rejected);
                }).isEmpty());
    EXPECT_TRUE(
        Vx3FolderDlg(nullptr, QStringLiteral("フォルダーを選択してください"), [](QFileDialog&) {
            return int(QDialog::Rejected);
        }).isEmpty());
}

// The chooser in its detail view, as the options window opens it on a folder
// of plugins for a user who never moved its columns: sizes of six digits and
// dates of today are the longest texts Qt's file dialog formats, and a larger
// font widens them all. No column may cut its text ("541…tes", "20 Dec…").
TEST(Vx3FileDlg, DetailColumnsShowTheirTextsWhole) {
    // Qt's file dialog keeps its columns in the user's settings and restores
    // them at the next open: each open here starts from none, in a folder of
    // the test's own.
    QTemporaryDir config;
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, config.path());
    // QSettings has no getter for a path, so the guard sets the standard location again. It is
    // declared after the temporary folder and so runs before that folder is deleted, even when an
    // ASSERT leaves the test early.
    const auto settingsBack = qScopeGuard([] {
        for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(
                format, QSettings::UserScope,
                QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    });
    LanguageGuard language;
    // The result is not checked, since the width rule below holds in whichever language the texts
    // appear.
    QtJapanese::install(*qApp);
    QTemporaryDir dir;
    for (const auto& [name, size] : {std::pair{"plain.4SP", 541}, std::pair{"large.4SP", 987654},
                                     std::pair{"a-much-longer-plugin-name.4SP", 123456}}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Resizing extends the empty file to the wanted length, so the size column has real digits
        // to show without any data being written.
        ASSERT_TRUE(f.resize(size));
    }
    static const char kFilter[] = "整理券プラグイン(*.4SP)\0*.4SP\0\0";
    const QString filter = QString::fromUtf8(kFilter, sizeof kFilter - 1);
    const QFont appFont = QApplication::font();
    const auto fontBack = qScopeGuard([&appFont] { QApplication::setFont(appFont); });
    for (const int points : {9, 16}) {
        SCOPED_TRACE(points);
        // Widths stored by the 9-point round would otherwise be restored in the 16-point one. The
        // temporary QSettings writes its change out when it is destroyed at the end of the
        // statement, before the chooser opens.
        QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
            .remove(QStringLiteral("FileDialog"));
        QFont font = appFont;
        font.setPointSize(points);
        QApplication::setFont(font);
        Vx3FileDlg(nullptr, 0, filter, dir.path(), QString(), [&](QFileDialog& f) {
            f.setViewMode(QFileDialog::Detail);
            f.show();
            auto* model = f.findChild<QFileSystemModel*>();
            auto* tree = f.findChild<QTreeView*>(QStringLiteral("treeView"));
            EXPECT_TRUE(model && tree);
            // ASSERT macros return void and cannot be used in a lambda returning int, hence the
            // EXPECT followed by a return by hand.
            if (!model || !tree)
                return int(QDialog::Rejected);
            const QModelIndex folder = model->index(dir.path());
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return model->rowCount(folder) == 3 && tree->isVisible(); }));
            // Sizes, types and dates come from the model's own thread.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                // A cell that is still empty would give too small a width hint, so measuring waits
                // until all three rows have text in every column.
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < model->columnCount(folder); ++c)
                        if (model->index(r, c, folder).data().toString().isEmpty())
                            return false;
                return true;
            }));
            // Lets resizes and layout still queued by the late texts happen before the widths are
            // read.
            QApplication::processEvents();
            const QHeaderView* header = tree->header();
            // QTreeView makes sizeHintForColumn protected while the base class has it public. The
            // call is virtual, so the tree's own version still runs.
            const auto* view = static_cast<const QAbstractItemView*>(tree);
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                // The wider of cells and heading decides: with cells needing 90 pixels and a
                // heading needing 60, the section must have at least 90. The message quotes the
                // first row only as a sample; another row may be the one that is cut.
                EXPECT_GE(header->sectionSize(c),
                          std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c)))
                    << "column " << qPrintable(model->headerData(c, Qt::Horizontal).toString())
                    << " cuts " << qPrintable(model->index(0, c, folder).data().toString());
            }
            return int(QDialog::Rejected);
        });
    }
}

TEST(Call_dlg111, GivesYearMonthAndDayOrNothing) {
    SystemTimeRecord r;
    EXPECT_EQ(Call_dlg111(nullptr, r,
                          [](QDialog& d) {
                              d.findChild<QCalendarWidget*>()->setSelectedDate(QDate(2008, 3, 2));
                              return int(QDialog::Accepted);
                          }),
              1);
    EXPECT_EQ(r.year(), 2008);
    EXPECT_EQ(r.month(), 3);
    EXPECT_EQ(r.day(), 2);
    // The weekday sits in the third field and counts from 0 for Sunday.
    EXPECT_EQ(r.f[2], 0) << "2 March 2008 was a Sunday";
    SystemTimeRecord untouched;
    EXPECT_EQ(Call_dlg111(nullptr, untouched, [](QDialog&) { return int(QDialog::Rejected); }), 0);
    // After a rejected dialog all eight fields must still be zero, as in a fresh record.
    EXPECT_EQ(untouched.f, (std::array<qint16, 8>{}));
}

} // namespace

// The companion library's choosers, answered from the test.
#include "dialogs/Vx3Dialogs.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Vx3ChooseColor, SixteenCustomColoursGoThroughQtAndTheSeventeenthStays) {
    std::array<qint32, 17> custom{};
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
    const QString filter = QString::fromUtf8(kFilter, sizeof kFilter - 1);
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
    EXPECT_EQ(r.f[2], 0) << "2 March 2008 was a Sunday";
    SystemTimeRecord untouched;
    EXPECT_EQ(Call_dlg111(nullptr, untouched, [](QDialog&) { return int(QDialog::Rejected); }), 0);
    EXPECT_EQ(untouched.f, (std::array<qint16, 8>{}));
}

} // namespace

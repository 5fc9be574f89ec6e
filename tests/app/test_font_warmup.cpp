// fontconfig's set-up beside the start: the faces resolve to the same IPA
// faces and draw while it runs, and after it.
#include "app/FontWarmUp.h"
#include "companion/DisplayFonts.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QString kSample = QStringLiteral("0 設定... データ送り ｽｸﾛｰﾙ速度");

// Pixels of `face` drawing the sample: none would mean no glyph came out.
int inkedPixels(const QFont& face) {
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(face);
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, kSample);
    p.end();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    return inked;
}

TEST(FontWarmUp, FacesResolveAndDrawWhileItRuns) {
    DisplayFonts::install();
    struct Face {
        QString family;
        const char* resolved;
        bool bold;
    };
    const Face faces[] = {
        {DisplayFonts::pGothic(), "IPAPGothic", false},
        {DisplayFonts::pGothic(), "IPAPGothic", true},
        {DisplayFonts::gothic(), "IPAGothic", false},
        {DisplayFonts::numberLabels(), "IPAGothic", false},
        {DisplayFonts::spareLabel(), "IPAGothic", true},
    };
    QList<QFont> fonts;
    for (const Face& f : faces) {
        QFont font(f.family);
        font.setPixelSize(19);
        font.setBold(f.bold);
        fonts.push_back(font);
    }
    FontWarmUp warmUp;
    // This thread resolves and draws the faces meanwhile, as the windows'
    // first paint would if it came early.
    for (size_t i = 0; i < std::size(faces); ++i) {
        SCOPED_TRACE(faces[i].family.toStdString());
        const QFontInfo info(fonts[qsizetype(i)]);
        EXPECT_EQ(info.family(), QString::fromLatin1(faces[i].resolved));
        EXPECT_EQ(info.bold(), faces[i].bold);
        EXPECT_GT(inkedPixels(fonts[qsizetype(i)]), 100);
    }
    warmUp.finish();
    EXPECT_EQ(QFontInfo(fonts[0]).family(), QStringLiteral("IPAPGothic"));
}

} // namespace

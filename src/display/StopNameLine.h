#pragma once

#include "companion/ColorRef.h"
#include "display/ChimeiSampler.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QStringList>
#include <QVariantHash>

class QPainter;

// The dot-matrix stop-name line without a window: its properties, the text
// surface (Picture1) a name is drawn on as 2 x 2 lamp dots on a 3-pixel
// pitch, up to 18 x 18 dots a character, optionally after the prefix "次は",
// and where that surface stands in the 432 x 56 frame (Picture2) that clips
// it. A name too long for the frame runs through it from right to left; the
// line knows where the scroll puts it at any moment, the window ChimeiCtl_DX
// moves it there on its timer.
class StopNameLine {
public:
    StopNameLine();

    ColorRef BackColor() const { return backColor_; }
    // Also blanks the surface: the name already drawn is gone until the next.
    void setBackColor(ColorRef color);
    ColorRef ForeColor() const { return foreColor_; }
    void setForeColor(ColorRef color) { foreColor_ = color; }
    qint16 Speed() const { return speed_; }
    void setSpeed(qint16 speed) { speed_ = speed; }
    qint32 ScrollStartWait() const { return scrollStartWait_; }
    void setScrollStartWait(qint32 ms) { scrollStartWait_ = ms; }
    qint16 Mode() const { return mode_; }
    void setMode(qint16 mode) { mode_ = mode; }
    qint16 Appearance() const { return appearance_; }
    void setAppearance(qint16 appearance) { appearance_ = appearance; }
    qint16 FontMode() const { return fontMode_; }
    void setFontMode(qint16 mode) { fontMode_ = mode; }
    bool FontBold() const { return fontBold_; }
    void setFontBold(bool bold);
    int TsugiwaMode() const { return tsugiwaMode_; }
    // 0 none, 1 "次" with a small "は", 2 both the same size; anything else is 0.
    void setTsugiwaMode(int mode);
    ColorRef TsugiwaColor() const { return tsugiwaColor_; }
    void setTsugiwaColor(ColorRef color) { tsugiwaColor_ = color; }
    qint16 TsugiwaFontMode() const { return tsugiwaFontMode_; }
    void setTsugiwaFontMode(qint16 mode) { tsugiwaFontMode_ = mode; }
    bool TsugiwaBold() const { return tsugiwaBold_; }
    void setTsugiwaBold(bool bold) { tsugiwaBold_ = bold; }

    // The stored property set, in its order. Reading applies no checks; a
    // missing key takes the property's default.
    static QStringList persistedKeys();
    void ReadProperties(const QVariantHash& bag);
    QList<QPair<QString, QVariant>> WriteProperties() const;

    // What a name set left on the line.
    enum class Shown {
        Blank, // the empty text: the surface blanked, a running scroll goes on over it
        Still, // the name fits and stands still
        Scrolls,
    };
    // Draws `text`, or blanks the surface when it is empty. A name that
    // scrolls starts out of sight at the frame's right edge.
    Shown SetChimei(const QString& text);
    // Draws one 2-byte unit of a name as dots with its top left at (X, Y) of
    // the text surface.
    void DrawDot54(qint32 X, qint32 Y, const QString& strText);
    // Draws the prefix in the first two cells of the text surface.
    void DrawTsugiwa();

    // Whether the last name set scrolls (false after the empty text).
    bool scrolls() const { return scrolls_; }

    // The text surface's left edge in the frame, and the whole pixel the
    // surface stands on.
    float textLeft() const { return textLeft_; }
    int shownX() const { return shownX_; }
    // Returns whether the surface moved to another pixel.
    bool placeText(float left);
    // The left edge `ms` after the last name was set, for a name that scrolls
    // at the line's speed and start wait, cycle by cycle as the window's
    // timer moves it; any other name stays where it stands.
    float leftAt(double ms) const;

    int textWidth() const { return canvas_.width(); }
    const QImage& textImage() const { return canvas_; }
    // Where the surface lies in the frame's coordinates.
    QRect surfaceRect() const;
    ChimeiSampler& sampler() { return sampler_; }

    // `area` of the frame (its own coordinates, top left 0, 0) as the frame
    // shows it: the surface where it lies, the back colour around it.
    void paint(QPainter& p, const QRect& area) const;

private:
    void resetCanvas(int width);
    void fill();
    void dot(qint64 x, qint64 y, QRgb color);
    void sampleInto(int x, int y, ColorRef color);
    void chooseUnitFace(const QString& unit);

    ColorRef backColor_;
    ColorRef foreColor_;
    qint16 speed_;
    qint32 scrollStartWait_;
    qint16 mode_;
    qint16 appearance_;
    qint16 fontMode_;
    bool fontBold_;
    qint16 tsugiwaMode_;
    ColorRef tsugiwaColor_;
    qint16 tsugiwaFontMode_;
    bool tsugiwaBold_;

    ChimeiSampler sampler_;
    QImage canvas_;
    float textLeft_ = 0;
    int shownX_ = 0;
    bool scrolls_ = false;
};

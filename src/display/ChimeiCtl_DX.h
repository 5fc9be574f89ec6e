#pragma once

#include "companion/ColorRef.h"
#include "display/ChimeiSampler.h"
#include "display/ChimeiScroll.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariantHash>
#include <QWidget>

#include <memory>

class ChimeiFrame;

// The dot-matrix stop-name line: a name is drawn as 2 x 2 lamp dots on a
// 3-pixel pitch, up to 18 x 18 dots a character, optionally after the prefix
// "次は", and a name too long for the 432-pixel window runs through it from
// right to left.
//
// Three surfaces: the frame (Picture2) that clips the line; the text surface
// (Picture1) inside it, which holds the drawn dots and only moves while a
// name scrolls; the 18 x 18 sampling surface (Picture3), where each
// character is drawn with a font and read back pixel by pixel.
//
// The scroll runs on a timer, one cycle per display frame, so SetChimei
// returns at once; a new name replaces the running scroll.
class ChimeiCtl_DX : public QWidget {
public:
    static constexpr double CyclesPerSecond = 60.0;

    explicit ChimeiCtl_DX(QWidget* parent = nullptr, std::unique_ptr<ChimeiClock> clock = {});
    ~ChimeiCtl_DX() override;

    ColorRef BackColor() const { return backColor_; }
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

    // Shows `text`, or blanks the line when it is empty. A long name starts
    // scrolling and this returns at once.
    void SetChimei(const QString& text);
    // Draws one 2-byte unit of a name as dots with its top left at (X, Y) of
    // the text surface.
    void DrawDot54(qint32 X, qint32 Y, const QString& strText);
    // Draws the prefix in the first two cells of the text surface.
    void DrawTsugiwa();
    void Refresh();

    // State for the window that holds the line, and for tests.
    bool scrolling() const { return scroller_.running(); }
    float textLeft() const { return textLeft_; }
    int textWidth() const;
    const QImage& textImage() const;
    ChimeiSampler& sampler() { return sampler_; }

protected:
    // A press on the line is not a press on the window's face: it must not
    // start a window move.
    void mousePressEvent(QMouseEvent* e) override;

private:
    void startScroll();
    void scrollCycle();
    // Returns whether the surface moved on screen.
    bool placeText(float left, bool paintNow = false);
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
    bool scrollStop_ = true;

    ChimeiFrame* frame_;
    ChimeiSampler sampler_;
    float textLeft_ = 0;

    std::unique_ptr<ChimeiClock> clock_;
    ChimeiScroller scroller_;
    double nextWakeMs_ = 0;
};

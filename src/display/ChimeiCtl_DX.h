#pragma once

#include "companion/ColorRef.h"
#include "display/ChimeiSampler.h"
#include "display/ChimeiScroll.h"
#include "display/StopNameLine.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariantHash>
#include <QWidget>

#include <memory>

class ChimeiFrame;

// The dot-matrix stop-name line as a window: a StopNameLine (the name drawn
// as lamp dots on its text surface) shown through the frame that clips it,
// and the scroll that moves a name too long for the 432-pixel frame through
// it from right to left.
//
// The scroll runs on a timer, one cycle per display frame, so SetChimei
// returns at once; a new name replaces the running scroll.
class ChimeiCtl_DX : public QWidget {
public:
    static constexpr double CyclesPerSecond = ChimeiScroller::CyclesPerSecond;

    // `line`: the line it shows, kept by its owner for as long as the element
    // lives (the display's own); without one the element keeps a line of its
    // own.
    explicit ChimeiCtl_DX(QWidget* parent = nullptr, std::unique_ptr<ChimeiClock> clock = {},
                          StopNameLine* line = nullptr);
    ~ChimeiCtl_DX() override;

    StopNameLine& line() { return *line_; }
    const StopNameLine& line() const { return *line_; }

    ColorRef BackColor() const { return line_->BackColor(); }
    void setBackColor(ColorRef color);
    ColorRef ForeColor() const { return line_->ForeColor(); }
    void setForeColor(ColorRef color) { line_->setForeColor(color); }
    qint16 Speed() const { return line_->Speed(); }
    void setSpeed(qint16 speed) { line_->setSpeed(speed); }
    qint32 ScrollStartWait() const { return line_->ScrollStartWait(); }
    void setScrollStartWait(qint32 ms) { line_->setScrollStartWait(ms); }
    qint16 Mode() const { return line_->Mode(); }
    void setMode(qint16 mode) { line_->setMode(mode); }
    qint16 Appearance() const { return line_->Appearance(); }
    void setAppearance(qint16 appearance) { line_->setAppearance(appearance); }
    qint16 FontMode() const { return line_->FontMode(); }
    void setFontMode(qint16 mode) { line_->setFontMode(mode); }
    bool FontBold() const { return line_->FontBold(); }
    void setFontBold(bool bold) { line_->setFontBold(bold); }
    int TsugiwaMode() const { return line_->TsugiwaMode(); }
    // 0 none, 1 "次" with a small "は", 2 both the same size; anything else is 0.
    void setTsugiwaMode(int mode) { line_->setTsugiwaMode(mode); }
    ColorRef TsugiwaColor() const { return line_->TsugiwaColor(); }
    void setTsugiwaColor(ColorRef color) { line_->setTsugiwaColor(color); }
    qint16 TsugiwaFontMode() const { return line_->TsugiwaFontMode(); }
    void setTsugiwaFontMode(qint16 mode) { line_->setTsugiwaFontMode(mode); }
    bool TsugiwaBold() const { return line_->TsugiwaBold(); }
    void setTsugiwaBold(bool bold) { line_->setTsugiwaBold(bold); }

    // The stored property set, in its order. Reading applies no checks; a
    // missing key takes the property's default.
    static QStringList persistedKeys() { return StopNameLine::persistedKeys(); }
    void ReadProperties(const QVariantHash& bag);
    QList<QPair<QString, QVariant>> WriteProperties() const { return line_->WriteProperties(); }

    // Shows `text`, or blanks the line when it is empty. A long name starts
    // scrolling and this returns at once.
    void SetChimei(const QString& text);
    // After the line drew a name set by someone else (the display's ports):
    // shows it and starts or ends the scroll as SetChimei does.
    void nameSet(StopNameLine::Shown shown);
    // After the line's surface was blanked or its properties changed.
    void Refresh();
    // Ends a running scroll with the name's start at the left edge, where a
    // still picture of the line shows it.
    void holdAtStart();

    // State for the window that holds the line, and for tests.
    bool scrolling() const { return scroller_.running(); }
    float textLeft() const { return line_->textLeft(); }
    int textWidth() const { return line_->textWidth(); }
    const QImage& textImage() const { return line_->textImage(); }
    ChimeiSampler& sampler() { return line_->sampler(); }

protected:
    // A press on the line is not a press on the window's face: it must not
    // start a window move.
    void mousePressEvent(QMouseEvent* e) override;

private:
    void startScroll();
    void scrollCycle();
    // Returns whether the surface moved on screen.
    bool placeText(float left, bool paintNow = false);

    std::unique_ptr<StopNameLine> own_;
    StopNameLine* line_;
    bool scrollStop_ = true;

    ChimeiFrame* frame_;

    std::unique_ptr<ChimeiClock> clock_;
    ChimeiScroller scroller_;
    double nextWakeMs_ = 0;
};

#pragma once

#include "display/ChimeiLayout.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <functional>

// The small hidden surface a character is drawn on with an ordinary font so
// that its pixels can be read back as lamp dots. It keeps its face, size, bold
// and drawing line from one drawing to the next, as the element relies on.
class ChimeiSampler {
public:
    static constexpr int Size = 18;
    // Rows and columns 0..Reach-1 are read; the last lies outside the surface
    // and never lights a dot.
    static constexpr int Reach = 19;
    // Sizes are in pixels so that the dots do not depend on the screen's dpi:
    // 14 and 14.25 pt both give a 19-pixel em at 96 dpi, 12 pt gives 16.
    static constexpr int EmPixels = 19;
    static constexpr int SmallEmPixels = 16;

    // What one drawing used, for tests and diagnostics.
    struct Drawing {
        QString text;
        Chimei::Face face;
        int pixelSize;
        bool bold;
        int y;
    };

    ChimeiSampler();

    void clear();

    Chimei::Face face() const { return face_; }
    void setFace(Chimei::Face face) { face_ = face; }
    int pixelSize() const { return pixelSize_; }
    void setPixelSize(int px) { pixelSize_ = px; }
    bool bold() const { return bold_; }
    void setBold(bool bold) { bold_ = bold; }
    int drawY() const { return y_; }
    void setDrawY(int y) { y_ = y; }

    // Draws `text` in black with its top left at (0, drawY()).
    void draw(const QString& text);

    // True when pixel (i, j) is exactly black; false outside the surface.
    bool isBlack(int i, int j) const;

    // Calls `lit(i, j)` for every black pixel, i and j in 0..Reach-1, column
    // by column.
    template <typename F> void forEachDot(F&& lit) const {
        for (int i = 0; i < Reach; ++i)
            for (int j = 0; j < Reach; ++j)
                if (isBlack(i, j))
                    lit(i, j);
    }

    // The font the next draw() uses.
    QFont font() const;
    const QImage& image() const { return image_; }

    void setObserver(std::function<void(const Drawing&)> observer) {
        observer_ = std::move(observer);
    }

private:
    QImage image_;
    Chimei::Face face_ = Chimei::Face::Gothic;
    int pixelSize_ = EmPixels;
    bool bold_ = false;
    int y_ = 0;
    std::function<void(const Drawing&)> observer_;
};

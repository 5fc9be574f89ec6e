#pragma once

#include "display/ChimeiCtl_DX.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <ostream>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// A clock the test moves by hand: a wake-up runs only when step() is called.
class FakeClock : public ChimeiClock {
public:
    double now = 0;
    std::optional<double> pending;

    double nowMs() const override { return now; }
    void wakeAt(double ms) override { pending = ms; }
    void cancel() override { pending.reset(); }

    // Moves time to the pending wake-up and runs it; false when none waits.
    bool step() {
        if (!pending)
            return false;
        now = std::max(now, *pending);
        pending.reset();
        fire();
        return true;
    }
    double delay() const { return pending ? *pending - now : -1; }
};

// An element on a fake clock.
struct Line {
    FakeClock* clock = new FakeClock;
    ChimeiCtl_DX el{nullptr, std::unique_ptr<ChimeiClock>(clock)};
};

inline QImage shot(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QRgb rgbOf(ColorRef c) {
    return toQColor(c).rgb();
}

// Columns of `img` holding at least one pixel of exactly `color`, ascending.
inline std::vector<int> litColumns(const QImage& img, QRgb color) {
    std::vector<int> cols;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(x, y) == color) {
                cols.push_back(x);
                break;
            }
    return cols;
}

inline QString repeated(const char16_t* ch, int count) {
    return QString::fromUtf16(ch).repeated(count);
}

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

#pragma once

#include <QFont>
#include <QList>
#include <QThread>

#include <memory>
#include <thread>

// The part of the fonts' set-up that no window needs to do itself, done
// beside the start instead of inside the first paint. fontconfig reads its
// configuration and its caches while Qt connects to the display; once the
// application exists, a worker fills Qt's font list and looks up the
// fallback families of the faces the windows draw in. fontconfig and Qt's
// font database keep what it finds for every thread; the faces themselves
// are loaded by each thread that draws, so the windows still load theirs
// and draw exactly as they would without it. A window that needs the font
// list while the worker fills it waits for that, and no longer than it would
// take to fill it itself.
class FontWarmUp {
public:
    // Starts on fontconfig at once: before the QApplication, after the
    // command line has been dealt with.
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // With the application there and the face substitutions installed: Qt's
    // font list, and the fallbacks of each of `faces`. Once only.
    void lookUp(QList<QFont> faces);

    // Waits for whatever still runs; call it before the application goes.
    void finish();

private:
    std::thread fontconfig_;
    std::unique_ptr<QThread> qt_;
};

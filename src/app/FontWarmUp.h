#pragma once

#include <thread>

// fontconfig's own set-up (reading its configuration and its caches), done
// on a thread of its own while Qt connects to the display, rather than by Qt
// inside the first paint. fontconfig keeps the result for the whole
// process, so Qt's later set-up finds it done. Nothing of Qt runs on that
// thread: Qt's font list and every face are still looked up by the windows'
// own thread, as they would be without it.
class FontWarmUp {
public:
    // Starts at once: before the QApplication, after the command line has
    // been dealt with.
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits for the set-up; call it before anything draws text, so that Qt
    // does not start a second one beside it.
    void finish();

private:
    std::thread fontconfig_;
};

#pragma once

#include <thread>

// fontconfig's own set-up (reading its configuration and its caches), done
// on a thread of its own while the windows are built, rather than by Qt
// inside the first paint. fontconfig keeps the result for the whole
// process, so Qt's later set-up finds it done. Nothing of Qt runs on that
// thread: Qt's font list and every face are still looked up by the windows'
// own thread, as they would be without it.
class FontWarmUp {
public:
    // Starts at once. Started before the QApplication, it slowed Qt's own
    // start more than it saved: both map files and fault in pages of the
    // one process at the same time.
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits for the set-up; call it before the first paint, so that Qt does
    // not start a second one beside it.
    void finish();

private:
    std::thread fontconfig_;
};

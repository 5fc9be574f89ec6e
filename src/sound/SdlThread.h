#pragma once

#include <SDL_thread.h>

#include <thread>
#include <utility>

// A thread of ours that calls into SDL (opening or closing the device, an
// error text, a resampling stream) gets SDL's per-thread storage on the first
// call. SDL frees that storage only for threads it started itself, so each of
// ours hands it back as it ends.
template <typename F> std::thread sdlThread(F&& body) {
    return std::thread([body = std::forward<F>(body)]() mutable {
        body();
        SDL_TLSCleanup();
    });
}

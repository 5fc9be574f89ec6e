#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

// For the benchmarks of sound: records when the mix first carries a
// non-zero sample after `arm`. Attach it to whatever offers the mixer's
// post-mix tap (the device, or the program's sound back-end).
struct FirstSample {
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> armed{false};
    std::atomic<bool> seen{false};
    Clock::time_point at;

    template <class Mixer> void attach(Mixer& mixer) {
        mixer.setPostMixTap([this](const std::int16_t* s, int frames) {
            if (!armed || seen)
                return;
            for (int i = 0; i < frames * 2; ++i)
                if (s[i] != 0) {
                    at = Clock::now();
                    seen = true;
                    return;
                }
        });
    }
    void arm() {
        seen = false;
        armed = true;
    }
    // The mixing runs on the audio thread, so a plain sleep is enough here.
    bool wait(int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!seen && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        armed = false;
        return seen;
    }
};

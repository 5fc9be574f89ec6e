#pragma once

// The most memory the process held while one case ran: the kernel's
// high-water mark of its resident set (VmHWM), set back to what it holds now
// before the case starts (writing 5 to /proc/self/clear_refs, Linux 4.0 on).
// Reported in MB beside the goal the program keeps for any input.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace bench {

// The resident high-water mark in KiB, or -1 when the kernel does not say.
inline long peakResidentKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

inline long residentKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Measures from its making to report(): the peak, and how much of it the
// case added to what the process held when it began.
class PeakMemory {
public:
    PeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        before_ = residentKib();
    }
    void report(benchmark::State& state, int goalMb = 300) const {
        const long peak = peakResidentKib();
        state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
        state.counters["added_MB"] = static_cast<double>(peak - before_) / 1024.0;
        state.counters["goal_MB"] = goalMb;
    }

private:
    long before_ = 0;
};

} // namespace bench

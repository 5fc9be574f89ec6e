#pragma once

// The console reporter of the benchmarks that compare two runs: it keeps each
// benchmark's real time (the median when repeated), so that main() prints
// the ratio the goal is stated in.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // The real time of `name` in the table's unit, when it ran.
    std::optional<double> time(const std::string& name) const {
        const auto it = times_.find(name);
        if (it == times_.end() || it->second <= 0)
            return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, double> times_;
};

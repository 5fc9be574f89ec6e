// A trip recorded by the rid860-video command, timed as a whole run of it
// (start-up, the plan, every frame and sample, the file's end) and with the
// peak memory the kernel counted for it.
#include "LongRoute.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

QString longRoute;

struct Run {
    bool ok = false;
    double wallSeconds = 0;
    double peakMb = 0;
};

// The command with `args`, its output discarded; its wall time and peak
// resident memory.
Run runVideo(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(RID860_VIDEO)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    Run r;
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return r;
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakMb = double(usage.ru_maxrss) / 1024;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// The video's length in seconds, as its container says.
double lengthOf(const QString& file) {
    const std::string command =
        "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.toStdString() + "'";
    FILE* p = popen(command.c_str(), "r");
    double seconds = 0;
    if (p) {
        if (std::fscanf(p, "%lf", &seconds) != 1)
            seconds = 0;
        pclose(p);
    }
    return seconds;
}

void record(benchmark::State& state, const std::vector<std::string>& args) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("trip.mp4"));
    std::vector<std::string> all = args;
    all.insert(all.end(), {"-o", out.toStdString()});
    Run r;
    for (auto _ : state)
        r = runVideo(all);
    const double length = lengthOf(out);
    if (!r.ok || length <= 0) {
        state.SkipWithError("the recording failed");
        return;
    }
    state.counters["video_s"] = length;
    state.counters["wall_per_video"] = r.wallSeconds / length;
    state.counters["peak_MB"] = r.peakMb;
    state.counters["file_MB"] = double(QFile(out).size()) / (1 << 20);
}

// Goal: wall_per_video at most 0.25; peak_MB at most 300.
void BM_Route25Scale2At30Fps(benchmark::State& state) {
    record(state, {DEMO_BUILT "/25.hy3", "--scale", "2", "--fps", "30"});
}
BENCHMARK(BM_Route25Scale2At30Fps)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The longest route a fare file holds, stepped through a second at each
// stop: a trip of over five minutes. Goal: peak_MB at most 300, as for a
// short one.
void BM_LongestRouteScale2(benchmark::State& state) {
    record(state, {longRoute.toStdString(), "--scale", "2", "--dwell", "1"});
}
BENCHMARK(BM_LongestRouteScale2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runOnLongRoute(argc, argv, longRoute);
}

// Start-up of the real program against a minimal Qt Widgets program that
// shows one window, side by side in one run, and the program's resident
// memory once it is up.
//
// Both run on a private Xvfb that this benchmark starts, with the xcb
// platform and SDL's dummy audio driver, from the demo data folder as
// `make run` does. The programs are not told they are being measured: this
// process watches the X server from outside. One sample is the time from
// just before posix_spawn of the program until every window it is expected
// to show (two for the program, one for the minimal program) is
//   mapped: a MapNotify on the root window, and
//   drawn:  the first damage reported inside the window after its map, i.e.
//           the program's first paint of it has reached the server.
// "Shown" below is the later of the two for the last window. Memory is
// VmRSS of the program from /proc/PID/status right at that moment, and again
// one second later, when any work start-up leaves in the background is over.
// Then the program is killed and the next one starts.
//
// The goal is set against the same one-window program showing a line of
// Japanese text (`--japanese`), which has to find and load a Japanese face as
// the program does. A fourth program, the one-window program linked with the
// audio and speech libraries (SDL2, SDL2_mixer, FluidSynth, espeak-ng, MeCab)
// but calling none of them, shows what loading those libraries before main
// would add; the program itself opens them only after its first paint.
#include <benchmark/benchmark.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <poll.h>
#include <signal.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0, Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - t0).count();
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& cwd) {
    std::vector<char*> a;
    for (const std::string& s : argv)
        a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    std::vector<char*> e;
    for (const std::string& s : env)
        e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

void killAndReap(pid_t pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

long rssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = -1;
            in >> kb;
            return kb;
        }
        in.ignore(1 << 16, '\n');
    }
    return -1;
}

// A private X server on a display number of its own choosing.
class Xvfb {
public:
    bool start() {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                      "-nolisten", "tcp", "-noreset"},
                     env, {});
        ::close(fds[1]);
        std::string number;
        char c;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (pid_ < 0 || number.empty())
            return false;
        display_ = ":" + number;
        return true;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct Sample {
    bool ok = false;
    double mappedMs = 0; // the last window mapped
    double shownMs = 0;  // the last window mapped and drawn
    long rssShownKb = 0;
    long rssSettledKb = 0;
};

// Watches every top-level window that appears on the server: its geometry,
// its map, and damage anywhere on the screen.
class Watcher {
public:
    bool connect(const std::string& display) {
        conn_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(conn_))
            return false;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_damage_id);
        if (!ext || !ext->present)
            return false;
        damageEvent_ = ext->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        // Damage to the root includes every window on it, so no paint can
        // slip by before a per-window watch would have been set up.
        xcb_damage_create(conn_, xcb_generate_id(conn_), root_,
                          XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(conn_);
        return true;
    }
    ~Watcher() {
        if (conn_)
            xcb_disconnect(conn_);
    }

    Sample run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& cwd, int windows, bool settle) {
        drain();
        windows_.clear();
        Sample s;
        const Clock::time_point t0 = Clock::now();
        const pid_t pid = spawn(argv, env, cwd);
        if (pid < 0)
            return s;
        const Clock::time_point deadline = t0 + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            if (done(windows))
                break;
            pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
            ::poll(&p, 1, 50);
            while (xcb_generic_event_t* ev = xcb_poll_for_event(conn_)) {
                handle(ev, Clock::now());
                free(ev);
            }
            if (xcb_connection_has_error(conn_))
                break;
        }
        if (done(windows)) {
            s.ok = true;
            s.rssShownKb = rssKb(pid);
            for (const auto& [id, w] : windows_) {
                if (!w.mapped)
                    continue;
                s.mappedMs = std::max(s.mappedMs, msSince(t0, w.mappedAt));
                s.shownMs = std::max(s.shownMs, msSince(t0, std::max(w.mappedAt, w.drawnAt)));
            }
            if (settle) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                s.rssSettledKb = rssKb(pid);
            }
        }
        killAndReap(pid);
        return s;
    }

private:
    struct Window {
        int x = 0, y = 0, w = 0, h = 0;
        bool mapped = false;
        bool drawn = false;
        Clock::time_point mappedAt, drawnAt;
    };

    bool done(int windows) const {
        int n = 0;
        for (const auto& [id, w] : windows_)
            n += w.mapped && w.drawn;
        return n >= windows;
    }

    void drain() {
        roundTrip();
        while (xcb_generic_event_t* ev = xcb_poll_for_event(conn_))
            free(ev);
    }
    void roundTrip() {
        free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    }

    void handle(xcb_generic_event_t* ev, Clock::time_point now) {
        const uint8_t type = ev->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_create_notify_event_t*>(ev);
            // Tooltips and pop-ups are not windows the user is shown at start.
            if (e->parent == root_ && !e->override_redirect)
                windows_[e->window] = {e->x, e->y, e->width, e->height, false, false, {}, {}};
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(ev);
            if (auto it = windows_.find(e->window); it != windows_.end()) {
                it->second.x = e->x;
                it->second.y = e->y;
                it->second.w = e->width;
                it->second.h = e->height;
            }
        } else if (type == XCB_MAP_NOTIFY) {
            auto* e = reinterpret_cast<xcb_map_notify_event_t*>(ev);
            if (auto it = windows_.find(e->window); it != windows_.end() && !it->second.mapped) {
                it->second.mapped = true;
                it->second.mappedAt = now;
            }
        } else if (type == damageEvent_) {
            auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(ev);
            const xcb_rectangle_t& r = e->area;
            for (auto& [id, w] : windows_) {
                if (!w.mapped || w.drawn)
                    continue;
                if (r.x < w.x + w.w && w.x < r.x + r.width && r.y < w.y + w.h &&
                    w.y < r.y + r.height) {
                    w.drawn = true;
                    w.drawnAt = now;
                }
            }
        }
    }

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    uint8_t damageEvent_ = 0;
    std::map<xcb_window_t, Window> windows_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Summary {
    double programMs = -1, minimalMs = -1, japaneseMs = -1, minimalLibsMs = -1,
           programMappedMs = -1, minimalMappedMs = -1;
    double rssShownMb = -1, rssSettledMb = -1;
} summary;

void BM_StartUpSideBySide(benchmark::State& state) {
    Xvfb x;
    if (!x.start()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    Watcher watcher;
    if (!watcher.connect(x.display())) {
        state.SkipWithError("no connection to Xvfb, or it lacks the DAMAGE extension");
        return;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        if (s.rfind("DISPLAY=", 0) && s.rfind("QT_QPA_PLATFORM=", 0) &&
            s.rfind("SDL_AUDIODRIVER=", 0) && s.rfind("WAYLAND_DISPLAY=", 0))
            env.push_back(s);
    }
    env.push_back("DISPLAY=" + x.display());
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("SDL_AUDIODRIVER=dummy");

    const int rounds = int(state.range(0));
    std::vector<double> program, minimal, japanese, minimalLibs, programMapped, minimalMapped,
        rssShown, rssSettled;
    for (auto _ : state) {
        // Round 0 warms the page cache and the font cache; it is not counted.
        for (int r = 0; r <= rounds; ++r) {
            Sample p, m, j, l;
            // Rotate which goes first, so none always follows another.
            const auto program_ = [&] {
                p = watcher.run({RID_PROGRAM_EXE}, env, RID_DEMO_DATA, 2, true);
            };
            const auto minimal_ = [&] {
                m = watcher.run({RID_MINIMAL_EXE}, env, RID_DEMO_DATA, 1, false);
            };
            const auto japanese_ = [&] {
                j = watcher.run({RID_MINIMAL_EXE, "--japanese"}, env, RID_DEMO_DATA, 1, false);
            };
            const auto libs_ = [&] {
                l = watcher.run({RID_MINIMAL_LIBS_EXE}, env, RID_DEMO_DATA, 1, false);
            };
            const std::function<void()> order[4] = {program_, minimal_, japanese_, libs_};
            for (int k = 0; k < 4; ++k)
                order[(r + k) % 4]();
            if (!p.ok || !m.ok || !j.ok || !l.ok) {
                state.SkipWithError(!p.ok ? "the program did not show both windows within 30 s"
                                          : "a one-window program did not show its window");
                return;
            }
            if (r == 0)
                continue;
            program.push_back(p.shownMs);
            programMapped.push_back(p.mappedMs);
            minimal.push_back(m.shownMs);
            japanese.push_back(j.shownMs);
            minimalMapped.push_back(m.mappedMs);
            minimalLibs.push_back(l.shownMs);
            rssShown.push_back(double(p.rssShownKb) / 1024);
            rssSettled.push_back(double(p.rssSettledKb) / 1024);
        }
    }
    summary.programMs = median(program);
    summary.minimalMs = median(minimal);
    summary.japaneseMs = median(japanese);
    summary.minimalLibsMs = median(minimalLibs);
    summary.programMappedMs = median(programMapped);
    summary.minimalMappedMs = median(minimalMapped);
    summary.rssShownMb = median(rssShown);
    summary.rssSettledMb = *std::max_element(rssSettled.begin(), rssSettled.end());
    state.counters["program_ms"] = summary.programMs;
    state.counters["minimal_ms"] = summary.minimalMs;
    state.counters["japanese_ms"] = summary.japaneseMs;
    state.counters["ratio"] = summary.programMs / summary.minimalMs;
    state.counters["ratio_japanese"] = summary.programMs / summary.japaneseMs;
    state.counters["minimal_audio_libs_ms"] = summary.minimalLibsMs;
    state.counters["program_mapped_ms"] = summary.programMappedMs;
    state.counters["minimal_mapped_ms"] = summary.minimalMappedMs;
    state.counters["rss_shown_MB"] = summary.rssShownMb;
    state.counters["rss_settled_max_MB"] = summary.rssSettledMb;
}
BENCHMARK(BM_StartUpSideBySide)->Arg(15)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (summary.programMs < 0)
        return 0;
    std::printf("start-up to both windows shown: rid860 %.1f ms / one-window Qt program showing "
                "Japanese text %.1f ms = %.2f (goal: at most 1.5)\n",
                summary.programMs, summary.japaneseMs, summary.programMs / summary.japaneseMs);
    std::printf("against the empty one-window program: %.1f ms, ratio %.2f\n", summary.minimalMs,
                summary.programMs / summary.minimalMs);
    std::printf("the one-window program linked with the audio and speech libraries: %.1f ms\n",
                summary.minimalLibsMs);
    std::printf("resident memory once shown: %.1f MB, 1 s later at most %.1f MB (goal: at most "
                "80)\n",
                summary.rssShownMb, summary.rssSettledMb);
    return 0;
}

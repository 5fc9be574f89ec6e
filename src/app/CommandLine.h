#pragma once

#include <optional>

// What the program does before any window exists: --help and --version
// print and end, and a missing X display is said plainly rather than left
// to Qt's abort. Returns the exit status when the program is to end here.
std::optional<int> runCommandLine(int argc, char** argv);

// Qt ends a program whose platform cannot start with abort() and a core dump:
// a display that answered the check above and then refused or went away, a
// platform plugin that will not load. While this lives (around the
// application's construction), such a fatal message is printed and the
// program ends with status 1; other messages pass on as before. Its end also
// closes the display check's connection, held until Qt has its own.
class PlatformStartGuard {
public:
    PlatformStartGuard();
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

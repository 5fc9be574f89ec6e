#pragma once

#include <optional>

// What the program does before any window exists: --help and --version
// print and end, and a missing X display is said plainly rather than left
// to Qt's abort. Returns the exit status when the program is to end here.
std::optional<int> runCommandLine(int argc, char** argv);

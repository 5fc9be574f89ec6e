#!/usr/bin/env bash
# The program's command line, where no display exists: --help and --version
# print and end; a plain start says that no display was found and ends with
# status 1, rather than Qt's abort and core dump.
# Usage: cli.sh <rid860>
set -uo pipefail
exe=$1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
run() { # expected-status pattern-in-output args...: without any display
    local want=$1 pattern=$2
    shift 2
    local out rc
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" "$@" 2>&1)
    rc=$?
    ((rc == want)) || fail "rid860 $* ended with $rc, expected $want: $out"
    [[ $out == *"$pattern"* ]] || fail "rid860 $* printed: $out"
}
run 0 "usage: rid860" --help
run 0 "usage: rid860" -h
run 0 "rid860 4." --version
run 1 "no display found (DISPLAY is not set)"
# A display named but not there: the same plain message.
out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:64999 "$exe" 2>&1)
rc=$?
((rc == 1)) || fail "with an unreachable display rid860 ended with $rc: $out"
[[ $out == *"no display found (cannot connect to DISPLAY=:64999)"* ]] || fail "unreachable display: $out"
[[ $out != *"Reinstalling"* ]] || fail "Qt's abort message was shown: $out"
((fails == 0)) && echo "help, version and a missing display: passed"
((fails == 0))

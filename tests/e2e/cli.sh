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
# A display that answers the check and then refuses Qt (here Qt is sent to
# another, dead one): status 1 and a plain message, not SIGABRT.
if command -v Xvfb >/dev/null && command -v xdpyinfo >/dev/null; then
    work=$(mktemp -d)
    xvfb_pid=""
    source "$(dirname "$0")/../support/xvfb.sh"
    if start_xvfb "$work" 320x240; then
        out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" -display :64998 2>&1)
        rc=$?
        ((rc == 1)) || fail "with a display that refuses Qt rid860 ended with $rc: $out"
        [[ $out == *"the windows could not be opened"* ]] || fail "display refusing Qt: $out"
        [[ $out != *"Reinstalling"* ]] || fail "Qt's abort advice was shown: $out"
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    else
        fail "Xvfb did not start"
    fi
    rm -rf "$work"
fi
((fails == 0)) && echo "help, version and a missing display: passed"
((fails == 0))

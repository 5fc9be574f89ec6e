# shellcheck shell=bash
# Sourced by the scripts that run the program under a private X server.
# start_xvfb <work folder> <WIDTHxHEIGHT>: starts Xvfb on a display number of
# its own, waits until it answers, and sets DISPLAY and xvfb_pid.
# The server has no D-Bus session bus beside it, and the programs are told
# so: without an address, D-Bus (through Qt and SDL) would try to start a bus
# for the new display, or reach the developer's own desktop, and the buffers
# of that failed start stay behind as leaks under the sanitizers. Even so,
# Qt's X11 platform starts a D-Bus thread of its own, and a program that ends
# while it is still connecting leaves its objects (seen on a loaded machine):
# under the sanitizers a program on the server is checked for memory errors
# but not for leaks at its end, which the tests that run the same code in
# process, offscreen, do check.
#
# Display numbers are drawn at random far from :0 rather than left to
# -displayfd: tests run side by side, and a server shutting down on :0 can
# take the socket of the next one that picked :0 with it.
start_xvfb() {
    local work=$1 geometry=$2 n
    for _ in $(seq 20); do
        n=$((RANDOM % 20000 + 200))
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        # -noreset: a bare server resets when its last client leaves, and
        # refuses connections while it does; the readiness check and the
        # program's own display check are such last clients.
        Xvfb ":$n" -screen 0 "${geometry}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                export DBUS_SESSION_BUS_ADDRESS=disabled:
                export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
                return 0
            fi
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    done
    cat "$work/xvfb.log" >&2
    return 1
}

# require_tools TOOL...: ends the test as skipped (77) when one is not installed.
require_tools() {
    local tool
    for tool; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
}

# stop_pid PID: TERM, then KILL when it lingers.
stop_pid() {
    local pid=$1
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 30); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
}

# open_session NAME: a scratch folder $work, removed at exit after the
# program ($app_pid, named NAME in what fail prints) and the server
# ($xvfb_pid) are stopped. The programs keep what they save of themselves
# (Qt's dialogs, the sound server's client) in $work/config, not in the
# developer's configuration folder. A script's own cleanup_more runs between the two,
# its fail_more when a check fails. Defined here rather than at source time,
# so that a script with a fail of its own may still use start_xvfb.
open_session() {
    session_app=$1
    work=$(mktemp -d)
    export XDG_CONFIG_HOME=$work/config
    xvfb_pid=""
    app_pid=""
    trap close_session EXIT
    # fail MESSAGE: says it, with what the program printed, and ends the test.
    fail() {
        echo "FAIL: $*"
        if declare -F fail_more >/dev/null; then fail_more; fi
        if [[ -s $work/app.log ]]; then
            echo "--- $session_app output"
            cat "$work/app.log"
        fi
        exit 1
    }
}
close_session() {
    set +e # every step runs, whatever the one before it did
    [[ -n $app_pid ]] && stop_pid "$app_pid"
    declare -F cleanup_more >/dev/null && cleanup_more
    [[ -n $xvfb_pid ]] && stop_pid "$xvfb_pid"
    rm -rf "$work"
}

# with_xvfb WIDTHxHEIGHT: the server for the session, and the programs
# started from here sent to it, silent.
with_xvfb() {
    start_xvfb "$work" "$1" || fail "Xvfb did not start"
    unset QT_QPA_PLATFORM
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
}

# wait_for SECONDS WHAT COMMAND...: runs the command every 0.1 s until it
# succeeds, else fails the session with "after SECONDS s: WHAT". A script
# that defines wait_check (say, that its program still runs) has it run at
# every look.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    while ((SECONDS < deadline)); do
        if declare -F wait_check >/dev/null; then wait_check; fi
        "$@" && return 0
        sleep 0.1
    done
    "$@" || fail "after $seconds s: $what"
}

# find_window NAME: the first shown window whose name matches, or nothing.
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }

# The keyboard as a user uses it: window_named NAME (a window of that name
# exists), keys KEY... (each pressed in turn, as xdotool names them) and
# type_text TEXT.
window_named() { xdotool search --name "$1" >/dev/null 2>&1; }
keys() {
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep 0.15
    done
}
type_text() { xdotool type --delay 60 "$1"; sleep 0.2; }

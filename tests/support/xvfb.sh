# Sourced by the scripts that run the program under a private X server.
# start_xvfb <work folder> <WIDTHxHEIGHT>: starts Xvfb on a display number of
# its own, waits until it answers, and sets DISPLAY and xvfb_pid.
# The server has no D-Bus session bus beside it, and the programs are told
# so: without an address, D-Bus (through Qt and SDL) would try to start a bus
# for the new display, or reach the developer's own desktop, and the buffers
# of that failed start stay behind as leaks under the sanitizers.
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

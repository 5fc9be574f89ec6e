#!/usr/bin/env bash
# The settings file from the user's side, with the real program under a
# private X server:
#  1. on a disk filled to its last byte, はい at quit shows "エラー Code:" and
#     the old file stays byte for byte, with no temporary file beside it;
#  2. a settings file that is there but cannot be read is said so at start
#     and left as it is at quit.
# The boxes are judged by when they stand and by their title; their words
# are the settings store's tests' to check, as a box's text cannot be read
# from outside the program here.
# Usage: settings.sh <rid860> <wm_delete>
# Exits 77 (skipped) without Xvfb or xdotool, or where no tmpfs can be mounted.
set -euo pipefail
exe=$1
wm_delete=$2

source "$(dirname "$0")/../support/xvfb.sh"
require_tools Xvfb xdotool xdpyinfo
open_session rid860
mounted=""
cleanup_more() { [[ -z $mounted ]] || umount -l "$work/disk"; }
fail_more() {
    xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sed 's/^/window: /'
    if [[ -n ${SHOTS:-} ]]; then import -window root "$SHOTS/settings-failure.png" 2>/dev/null; fi
}

# The program and its settings file alone on a file system just large
# enough for them.
mkdir "$work/disk"
size_kib=$(($(stat -c %s "$exe") / 1024 + 512))
if ! mount -t tmpfs -o "size=${size_kib}k" tmpfs "$work/disk" 2>"$work/mount.log"; then
    echo "SKIP: cannot mount a tmpfs here: $(cat "$work/mount.log")"
    exit 77
fi
mounted=1
run=$work/disk
cp "$exe" "$run/rid860"

with_xvfb 1280x1024

start() {
    (cd "$run" && exec ./rid860) >"$work/app.log" 2>&1 &
    app_pid=$!
}
alive() { kill -0 "$app_pid" 2>/dev/null || fail "rid860 ended unexpectedly"; }
panel_shown() { panel=$(find_window '集中操作盤'); [[ -n $panel ]]; }
question() { box=$(find_window 'ミルネの終了確認'); [[ -n $box ]]; }
message() { box=$(find_window '^ミルネRid4$'); [[ -n $box ]]; }
focused() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$box" ]]; }
answer() { # key: to the box standing now
    xdotool windowfocus "$box"
    wait_for 5 "the box has the keyboard focus" focused
    xdotool key "$1"
}
quit_yes() {
    "$wm_delete" "$panel" || fail "could not ask the control panel to close"
    wait_for 10 "the quit question" question
    answer Return
}
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_end() {
    # The quit writes the file, and a sanitizer build checks for leaks at
    # exit: on a busy machine that takes more than a few seconds.
    wait_for 60 "rid860 ended" ended
    local rc=0
    wait "$app_pid" || rc=$?
    app_pid=""
    return $rc
}
entries() { (cd "$run" && ls -A | tr '\n' ' '); }

# --- the first start writes the file at はい
start
wait_for 30 "the control panel is shown" panel_shown
quit_yes
wait_end || fail "rid860 ended with status $? at the first quit"
[[ -s $run/rid860.in4 ]] || fail "no settings file after the first quit"
cp "$run/rid860.in4" "$work/old.in4"

# --- 1. a full disk at quit
dd if=/dev/zero of="$run/filler" bs=4k 2>/dev/null || true
dd if=/dev/zero of="$run/filler" bs=1 oflag=append conv=notrunc 2>/dev/null || true
start
wait_for 30 "the control panel is shown" panel_shown
sleep 0.5
message && fail "a message at start"
quit_yes
wait_for 10 "a message after はい on a full disk" message
answer Return
wait_end || fail "rid860 ended with status $? after the failed save"
cmp -s "$run/rid860.in4" "$work/old.in4" || fail "the settings file changed: $(stat -c %s "$run/rid860.in4") bytes"
[[ $(entries) == "filler rid860 rid860.in4 " ]] || fail "left beside the program: $(entries)"
echo "full disk: the message showed, the old $(stat -c %s "$run/rid860.in4")-byte file is byte for byte, nothing left"
rm "$run/filler"

# --- 2. a settings file that cannot be read (as root only a FIFO or a folder
# cannot be): said at start, left alone at quit
rm "$run/rid860.in4"
mkfifo "$run/rid860.in4"
start
wait_for 30 "a message at start for the settings file" message
answer Return
wait_for 30 "the control panel is shown" panel_shown
quit_yes
wait_end || fail "rid860 ended with status $? at quit"
[[ -p $run/rid860.in4 ]] || fail "the unreadable settings file was replaced"
[[ $(entries) == "rid860 rid860.in4 " ]] || fail "left beside the program: $(entries)"
echo "unreadable file: said at start, kept at quit"

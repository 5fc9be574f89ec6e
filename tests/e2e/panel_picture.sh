#!/usr/bin/env bash
# The real program started with a settings file whose user panel is a BMP cut
# short: it must say "not a picture" (481) in one error box, not show the
# picture's leftover memory, and not ask the same again once dismissed.
# Usage: panel_picture.sh <rid860> <e2e_panel_settings> <a valid BMP to cut>
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -euo pipefail
exe=$1
settings=$2

for tool in Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    set +e
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && sleep 0.3 && kill -9 "$app_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [[ -s $work/app.log ]] && { echo "--- rid860 output"; cat "$work/app.log"; }
    exit 1
}

source "$(dirname "$0")/../support/xvfb.sh"
start_xvfb "$work" "1280x1024" || fail "Xvfb did not start"
unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

mkdir "$work/run"
cp "$exe" "$work/run/rid860"
# The first 5,000 bytes of a 624 x 341 BMP of 24 bits: its header is whole,
# its rows are not.
python3 - "$work/cut.bmp" <<'PY'
import struct, sys
w, h = 624, 341
row = (w * 3 + 3) // 4 * 4
data = bytes((x * 7 + y) % 256 for y in range(h) for x in range(row))
head = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
head += struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write((head + data)[:5000])
PY
"$settings" "$work/run/rid860.in4" "$work/cut.bmp" || fail "the settings file was not written"
(cd "$work/run" && exec ./rid860) >"$work/app.log" 2>&1 &
app_pid=$!

boxes() { xdotool search --onlyvisible --name '^エラー$' 2>/dev/null || true; }
deadline=$((SECONDS + 30))
while [[ -z $(boxes) ]]; do
    kill -0 "$app_pid" 2>/dev/null || fail "rid860 ended before any error box"
    ((SECONDS < deadline)) || fail "no error box after 30 s"
    sleep 0.1
done
box=$(boxes | head -n1)
[[ $(boxes | wc -l) -eq 1 ]] || fail "$(boxes | wc -l) error boxes at once"
# The box's text (code 481) is the unit tests' to check; here what counts
# is how many boxes the user meets.
# The box closes on the key press, so the key's release goes to a window that
# is gone: xdotool's complaint about that is no failure.
xdotool key --window "$box" Return 2>/dev/null || true
# Whatever the start-up still does after the box is dismissed, it must not
# ask about the same file again.
for _ in $(seq 30); do
    kill -0 "$app_pid" 2>/dev/null || fail "rid860 ended after the error box"
    # One look per turn: the box may go between two looks.
    now=$(boxes | head -n1)
    [[ -z $now || $now == "$box" ]] || fail "a second error box for the same picture"
    sleep 0.1
done
[[ -z $(boxes) ]] || fail "the error box did not close on Return"
[[ -n $(xdotool search --onlyvisible --name '集中操作盤' 2>/dev/null) ]] || fail "the control panel is not shown"
echo "PASS: one error box for the cut picture"

#!/usr/bin/env bash
# Window places from the user's side, with the real program on a 1280×1024
# screen of a private X server:
#  1. opening the ticket preview at the first-start place (the panel at the
#     bottom right) keeps the wider panel on the screen;
#  2. places saved at another screen size, off this screen, bring both
#     windows back into view, while a place on the screen is kept as it is.
# Usage: placement.sh <rid860> <wm_delete>
# Exits 77 (skipped) without Xvfb or xdotool.
set -euo pipefail
exe=$1
wm_delete=$2

source "$(dirname "$0")/../support/xvfb.sh"
require_tools Xvfb xdotool xdpyinfo
open_session rid860

screen_w=1280
screen_h=1024
with_xvfb "${screen_w}x${screen_h}"
run=$work/run
mkdir "$run"
cp "$exe" "$run/rid860"

start() {
    (cd "$run" && exec ./rid860) >"$work/app.log" 2>&1 &
    app_pid=$!
}
shown() {
    panel=$(find_window '集中操作盤')
    main=$(find_window '型番')
    [[ -n $panel && -n $main ]]
}
geometry() { # window → "x y w h"
    # shellcheck disable=SC2034 # WINDOW and SCREEN are set by the eval, only to stay local
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}
at() { [[ $(geometry "$1") == "$2" ]]; }
question() { box=$(find_window 'ミルネの終了確認'); [[ -n $box ]]; }
focused() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$box" ]]; }
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
quit_yes() {
    "$wm_delete" "$panel" || fail "could not ask the control panel to close"
    wait_for 10 "the quit question" question
    xdotool windowfocus "$box"
    wait_for 5 "the quit question has the keyboard focus" focused
    xdotool key Return
    wait_for 15 "rid860 ended after はい" ended
    wait "$app_pid" || fail "rid860 ended with status $?"
    app_pid=""
}
# put_int32 <file> <offset from the end> <value>: a little-endian field.
put_int32() {
    local file=$1 back=$2 v=$3 size
    size=$(stat -c %s "$file")
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $((v >> 8 & 255)) \
        $((v >> 16 & 255)) $((v >> 24 & 255)))" |
        dd of="$file" bs=1 seek=$((size - back)) conv=notrunc 2>/dev/null
}

# --- 1. the preview opened at the first-start place
start
wait_for 30 "both windows are shown" shown
read -r px py pw ph <<<"$(geometry "$panel")"
[[ "$px $py $pw $ph" == "$((screen_w - 353)) $((screen_h - 173)) 353 173" ]] ||
    fail "the first-start panel stands at $px $py ${pw}x$ph"
xdotool mousemove --window "$panel" 340 13 click 1 # >>, the preview's switch
wider() { read -r px py pw ph <<<"$(geometry "$panel")"; ((pw > 353)); }
wait_for 10 "the panel widens for the preview" wider
sleep 0.3
read -r px py pw ph <<<"$(geometry "$panel")"
((px + pw == screen_w && py == screen_h - 173)) ||
    fail "with the preview open the panel stands at $px,$py ${pw}x$ph, past the screen or moved more than needed"
echo "preview opened: the panel moved left to $px,$py (${pw} wide), its right edge on the screen's"
quit_yes

# --- 2. places off this screen, as a file from a larger screen holds them
# (in 1/1440 inch, 15 per pixel): the panel at 1162,1008, the display at 2000,1500
file=$run/rid860.in4
[[ -s $file ]] || fail "no settings file after the first quit"
# From the end: 40 cells (240 bytes), their count (2), 17 colours (68), then
# the display's left and top, before them the panel's left and top.
put_int32 "$file" 318 $((2000 * 15))
put_int32 "$file" 314 $((1500 * 15))
put_int32 "$file" 326 $((1162 * 15))
put_int32 "$file" 322 $((1008 * 15))
start
wait_for 30 "both windows are shown again" shown
sleep 0.5
read -r px py pw ph <<<"$(geometry "$panel")"
read -r mx my mw mh <<<"$(geometry "$main")"
((px >= 0 && py >= 0 && px + pw <= screen_w && py + ph <= screen_h)) ||
    fail "the restored panel stands at $px,$py ${pw}x$ph, off the screen"
((mx >= 0 && my >= 0 && mx + mw <= screen_w && my + mh <= screen_h)) ||
    fail "the restored display stands at $mx,$my ${mw}x$mh, off the screen"
echo "restored off the screen: the panel came back to $px,$py, the display to $mx,$my"
quit_yes
# A place on the screen is kept to the pixel.
put_int32 "$file" 326 $((300 * 15))
put_int32 "$file" 322 $((200 * 15))
start
wait_for 30 "both windows are shown a third time" shown
wait_for 5 "the panel at its saved place 300,200" at "$panel" "300 200 ${pw} ${ph}"
quit_yes
echo "window places: passed"

#!/usr/bin/env bash
# The real program under a private X server, driven as a user would: the
# keypad enters route 1, "リセット" sets it, "データ送り" steps, PageUp and
# PageDown step back and forth, closing the panel asks before it quits.
# Each stage is judged from screen pixels.
# Usage: e2e.sh <rid860> <demo data folder> <wm_delete> <screenshot folder>
#               <sound module> <the module's folder, relative to the program's>
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -euo pipefail
exe=$1
demo=$2
wm_delete=$3
shots=$4
module=$5
module_dir=$6

source "$(dirname "$0")/../support/xvfb.sh"
require_tools Xvfb xdotool
for tool in import convert compare xprop; do
    command -v "$tool" >/dev/null || { echo "$tool (ImageMagick, x11-utils) is not installed"; exit 1; }
done

open_session rid860
watchdog_pid=""
cleanup_more() { [[ -z $watchdog_pid ]] || kill "$watchdog_pid" 2>/dev/null; }
trap 'echo "FAIL: stopped by a signal or the watchdog"; exit 1' TERM INT HUP
# Every wait below has its own deadline; this one ends a run that hangs
# anyway, before CTest's timeout would kill us without our cleanup.
(
    trap 'kill "$nap" 2>/dev/null; exit 0' TERM
    sleep 90 &
    nap=$!
    wait "$nap" && kill -TERM $$
) >/dev/null 2>&1 &
watchdog_pid=$!
fail_more() {
    if [[ -f $work/shot.png ]]; then
        mkdir -p "$shots"
        cp "$work/shot.png" "$shots/e2e-failure.png"
        echo "last screen: $shots/e2e-failure.png"
    fi
}

# A screen just wide and tall enough for both windows side by side, so that
# the whole screen is the picture of both.
screen_w=1000
screen_h=530
with_xvfb "${screen_w}x${screen_h}"

# The program reads its routes from the current folder and keeps its settings
# beside itself: a copy in a scratch folder leaves the build tree untouched.
rm -f "$shots/e2e-failure.png"
mkdir "$work/run"
cp "$exe" "$work/run/rid860"
# Its sound module where an installed program looks for it, as in the package.
mkdir -p "$work/run/$module_dir"
cp "$module" "$work/run/$module_dir/"
cp "$demo"/*.hy3 "$demo"/*tp.csv "$work/run/"
(cd "$work/run" && exec ./rid860) >"$work/app.log" 2>&1 &
app_pid=$!

alive() { kill -0 "$app_pid" 2>/dev/null || fail "rid860 ended unexpectedly"; }
# Every wait_for fails at once when the program has ended.
wait_check() { alive; }

snap() { import -window root "$work/shot.png" 2>/dev/null; }
# count <file> <WxH+X+Y> <colour> <fuzz>: pixels of the region within fuzz of the colour.
count() {
    convert "$1" -crop "$2" +repage -alpha off -fuzz "$4" -fill black +opaque "$3" \
        -fill white -opaque "$3" -colorspace gray -format "%[fx:round(mean*w*h)]" info:
}

# Regions of the main window, which stands at the screen's origin.
cell() { # n: the fare cell's rectangle
    local xs=(40 97 153 210 267 323 380 437 493 550) ys=(124 165 207 248)
    echo "52x20+${xs[$((($1 - 1) % 10))]}+${ys[$((($1 - 1) / 10))]}"
}
name_area="432x56+140+26"
lit="#F8D272"      # a lit segment
unlit="#969696"    # an unlit segment
text="#FFFF00"     # a lit dot of the stop name (first-start text colour)
lit_in() { count "$work/shot.png" "$(cell "$1")" "$lit" 0; }
dots() { count "$work/shot.png" "$name_area" "$text" 0; }

# --- both windows shown, with their captions, at their places
windows_shown() {
    panel=$(find_window '集中操作盤')
    main=$(find_window '型番')
    [[ -n $panel && -n $main ]]
}
wait_for 30 "both windows are shown" windows_shown
geometry() { # window → "x y w h"
    # shellcheck disable=SC2034 # WINDOW and SCREEN are set by the eval, only to stay local
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}
[[ $(xdotool getwindowname "$main") == "ミルネリオン - 型番:rid860" ]] ||
    fail "main window caption: $(xdotool getwindowname "$main")"
[[ $(xdotool getwindowname "$panel") == "集中操作盤" ]] ||
    fail "control panel caption: $(xdotool getwindowname "$panel")"
[[ $(geometry "$main") == "0 0 624 341" ]] || fail "main window at $(geometry "$main"), expected 0 0 624 341"
read -r px py pw ph <<<"$(geometry "$panel")"
[[ "$pw $ph" == "353 173" ]] || fail "control panel is ${pw}x${ph}, expected 353x173"
[[ "$px $py" == "$((screen_w - pw)) $((screen_h - ph))" ]] ||
    fail "control panel at $px,$py, expected the bottom right $((screen_w - pw)),$((screen_h - ph))"

# What a window manager would read: the panel offers no minimise or maximise
# and keeps its size, the main window has no frame at all.
motif() { # window → "flags functions decorations"
    xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | tr -d ',' | awk '{print $1, $2, $3}'
}
grants() { # field bit: whether a hint field grants the bit (bit 1 set means "all but those listed")
    local v=$1 bit=$2
    if ((v & 1)); then ((!(v & bit))); else ((v & bit)); fi
}
read -r flags functions decorations <<<"$(motif "$panel")"
if ! ((${flags:-0} & 1)) || grants "$functions" 8 || grants "$functions" 16; then
    fail "the control panel offers minimise or maximise (_MOTIF_WM_HINTS $flags $functions $decorations)"
fi
if ! ((${flags:-0} & 2)) || grants "$decorations" 32 || grants "$decorations" 64; then
    fail "the control panel shows minimise or maximise buttons (_MOTIF_WM_HINTS $flags $functions $decorations)"
fi
size_hints=$(xprop -id "$panel" WM_NORMAL_HINTS)
[[ $size_hints == *"minimum size: 353 by 173"* && $size_hints == *"maximum size: 353 by 173"* ]] ||
    fail "the control panel can be resized: $size_hints"
[[ $(xprop -id "$panel" _NET_WM_WINDOW_TYPE _NET_WM_STATE) =~ _NET_WM_WINDOW_TYPE_UTILITY|SKIP_TASKBAR ]] ||
    fail "the control panel would show in the task bar"
read -r flags functions decorations <<<"$(motif "$main")"
if ! ((${flags:-0} & 2)) || ((decorations != 0)); then
    fail "the main window asks for a frame (_MOTIF_WM_HINTS $flags $functions $decorations)"
fi

# Panel regions in screen pixels, from client coordinates.
at() { echo "$3x$4+$((px + $1))+$((py + $2))"; }
click() { xdotool mousemove --window "$panel" "$1" "$2" click 1; }

drawn() {
    snap || return 1
    (($(count "$work/shot.png" "$(cell 1)" "$unlit" 0) > 50)) || return 1
    (($(count "$work/shot.png" "$(at 9 93 123 21)" "#F0F0F0" 10%) > 1000)) # the list panel's リセット
}
wait_for 20 "the main window's cells and the control panel are drawn" drawn
(($(lit_in 1) == 0)) || fail "cell 1 lit before any route was set"
(($(dots) == 0)) || fail "stop name lit before any route was set"

# --- keypad: a double click on the list panel's free area brings it forward
xdotool mousemove --window "$panel" 60 140 click --repeat 2 --delay 80 1
keypad_key="$(at 58 119 26 23)" # the yellow "系統" key
keypad_shown() { snap && (($(count "$work/shot.png" "$keypad_key" "#FFFF00" 25%) > 200)); }
wait_for 10 "the keypad came forward after a double click on the list panel" keypad_shown

click 71 130 # 系統
click 39 102 # 1
route_field="$(at 17 8 54 21)"
route_typed() { snap && (($(count "$work/shot.png" "$route_field" "#FF8000" 0) > 3)); }
wait_for 10 "the route field shows the digit typed" route_typed

# --- route set: the lamp test lights every cell, then stop 1 of route 1
click 70 156 # リセット
lamp_test() { snap && (($(lit_in 1) > 100 && $(lit_in 40) > 100)); }
wait_for 15 "the lamp test lit cells 1 and 40 after リセット" lamp_test
first_stop() { snap && (($(lit_in 40) == 0 && $(lit_in 1) > 0)); }
wait_for 20 "the first stop's fares after the lamp test" first_stop
sleep 0.3 # the stop name may still be drawing its last frame
snap
(($(lit_in 1) > 20)) || fail "cell 1 shows no fare after the route set"
(($(lit_in 2) == 0)) || fail "cell 2 lit at stop 1, where route 1 has no fare"
(($(dots) > 200)) || fail "stop name shows $(dots) lit dots after the route set"
mkdir -p "$shots"
cp "$work/shot.png" "$shots/e2e-route-set.png"
convert "$work/shot.png" -crop "$(cell 1)" +repage "$work/cell1-before.png"
convert "$work/shot.png" -crop "$name_area" +repage "$work/name-before.png"

# --- one step forward: stop 2 has fares in cells 1 and 2
click 205 58 # データ送り
second_stop() { snap && (($(lit_in 2) > 0)); }
wait_for 10 "cell 2 lit after データ送り" second_stop
sleep 0.3
snap
differs() { # region, earlier crop: does the screen now differ there?
    convert "$work/shot.png" -crop "$1" +repage "$work/now.png"
    local d
    d=$(compare -metric AE "$work/now.png" "$2" null: 2>&1 || true)
    [[ $d != 0 ]]
}
differs "$(cell 1)" "$work/cell1-before.png" || fail "cell 1 unchanged by the step"
differs "$name_area" "$work/name-before.png" || fail "stop name unchanged by the step"
(($(lit_in 3) == 0)) || fail "cell 3 lit at stop 2, where route 1 has no fare"
(($(dots) > 200)) || fail "stop name shows $(dots) lit dots after the step"
cp "$work/shot.png" "$shots/e2e-step.png"

# --- the same steps from the keyboard: PageUp back to stop 1, PageDown to stop 2
panel_focused() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$panel" ]]; }
xdotool windowfocus "$panel"
wait_for 5 "the control panel has the keyboard focus" panel_focused
xdotool key Prior
back_at_first() { snap && (($(lit_in 2) == 0 && $(lit_in 1) > 20)); }
wait_for 10 "cell 2 dark again after PageUp (データ戻し)" back_at_first
xdotool key Next
wait_for 10 "cell 2 lit again after PageDown (データ送り)" second_stop

# --- options: label mode 2 ("「なし」、1,2...") on page 1 and a digit
# background colour on page 2, OK; the display shows both at once
label1="30x14+50+108" # the ticket-number label over cell 1
bg_at="$((493 + 1))+248" # a background pixel of cell 40, above its digits
pixel() { convert "$work/shot.png" -format "%[hex:p{${1/+/,}}]" info: | cut -c1-6; }
snap
convert "$work/shot.png" -crop "$label1" +repage "$work/label-before.png"
[[ $(pixel "$bg_at") == 808080 ]] || fail "cell 40's background is #$(pixel "$bg_at") before the options, expected #808080"
click 258 160 # 設定...
options_shown() { options=$(find_window 'オプション'); [[ -n $options ]]; }
wait_for 10 "the options window after 設定..." options_shown
owin() { xdotool mousemove --window "$options" "$1" "$2" click 1; sleep 0.3; }
owin 46 88   # page button パネルと整理券番号表示
owin 215 177 # Combo2
xdotool key Down Down Return
sleep 0.3
owin 46 144 # page button デジタル部品と情報用数字
owin 186 59 # Command8(0), the digit background
chooser_shown() { chooser=$(find_window '色の設定'); [[ -n $chooser ]]; }
wait_for 10 "the colour chooser" chooser_shown
xdotool mousemove --window "$chooser" 25 71 click 1 # a basic colour: dark blue
sleep 0.2
xdotool mousemove --window "$chooser" 392 381 click 1 # OK
no_chooser() { ! chooser_shown; }
wait_for 10 "the colour chooser closed" no_chooser
snap && cp "$work/shot.png" "$shots/e2e-options.png"
owin 579 355 # OK
no_options() { ! options_shown; }
wait_for 10 "the options window closed after OK" no_options
sleep 0.3
snap
chosen_bg=$(pixel "$bg_at")
[[ $chosen_bg != 808080 ]] || fail "the digit background did not change after OK"
differs "$label1" "$work/label-before.png" || fail "label 1 unchanged by the label mode"
convert "$work/shot.png" -crop "$label1" +repage "$work/label-chosen.png"
cp "$work/shot.png" "$shots/e2e-options-applied.png"

# --- closing the display asks the same question; No keeps both windows
question() { box=$(find_window 'ミルネの終了確認'); [[ -n $box ]]; }
no_question() { ! question; }
has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
box_centre_x() { read -r bx _ bw _ <<<"$(geometry "$box")"; echo $((bx + bw / 2)); }
xdotool windowfocus "$main"
wait_for 5 "the display has the keyboard focus" has_focus "$main"
"$wm_delete" "$main" || fail "could not ask the display to close"
wait_for 10 "the quit question after closing the display" question
# The user acted in the display: the box stands over it, not over the panel.
(($(box_centre_x) < 624)) || fail "the display's quit question stands at $(geometry "$box")"
xdotool windowfocus "$box"
wait_for 5 "the quit question has the keyboard focus" has_focus "$box"
xdotool key Escape
wait_for 10 "the quit question went away after No" no_question
sleep 0.5
alive
[[ $(find_window '型番') == "$main" && $(geometry "$main") == "0 0 624 341" ]] ||
    fail "the display is gone or moved after No to its close request"
[[ -n $(find_window '集中操作盤') ]] || fail "the control panel is gone after No on the display"
snap
(($(dots) > 200)) || fail "the display shows no stop name after No to its close request"

# --- closing the panel asks first; No keeps the program, Yes ends it
xdotool windowfocus "$panel"
wait_for 5 "the panel has the keyboard focus" has_focus "$panel"
"$wm_delete" "$panel" || fail "could not ask the control panel to close"
wait_for 10 "the quit question after closing the panel" question
# ...and this one stands over the panel, at the bottom right.
(($(box_centre_x) > 624)) || fail "the panel's quit question stands at $(geometry "$box") over the display"
[[ $(xdotool getwindowname "$box") == "ミルネの終了確認" ]] ||
    fail "quit question caption: $(xdotool getwindowname "$box")"
snap && cp "$work/shot.png" "$shots/e2e-quit-question.png"
focused() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$box" ]]; }
xdotool windowfocus "$box"
wait_for 5 "the quit question has the keyboard focus" focused
xdotool key Escape
wait_for 10 "the quit question went away after No" no_question
sleep 0.5
alive
[[ -n $(find_window '集中操作盤') ]] || fail "the control panel is gone after No"

"$wm_delete" "$panel" || fail "could not ask the control panel to close"
wait_for 10 "the quit question after closing the panel again" question
xdotool windowfocus "$box"
wait_for 5 "the quit question has the keyboard focus" focused
xdotool key Return
quit_from=$(date +%s%N)
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
deadline=$((SECONDS + 60))
while ! ended && ((SECONDS < deadline)); do sleep 0.1; done
ended || fail "rid860 still runs 60 s after Yes"
echo "rid860 ended $((($(date +%s%N) - quit_from) / 1000000)) ms after Yes (polled every 100 ms)"
rc=0
wait "$app_pid" || rc=$?
app_pid=""
((rc == 0)) || fail "rid860 ended with status $rc"
if grep -qE "runtime error|AddressSanitizer|LeakSanitizer" "$work/app.log"; then
    fail "sanitizer report"
fi
grep -q "no sound" "$work/app.log" && fail "the program did not find its sound module"

# --- Ctrl+C in the terminal of `make run` ends the program as well. A
# background job starts with SIGINT ignored; perl gives it back its default.
(cd "$work/run" && exec perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die "exec: $!"' ./rid860) \
    >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 30 "both windows are shown again" windows_shown

# --- the settings written at Yes come back: the label mode and the colour
[[ -s $work/run/rid860.in4 ]] || fail "no settings file beside the program after Yes"
kept() {
    snap || return 1
    [[ $(pixel "$bg_at") == "$chosen_bg" ]] || return 1
    ! differs "$label1" "$work/label-chosen.png"
}
wait_for 20 "the chosen label mode and digit background after the restart" kept
cp "$work/shot.png" "$shots/e2e-restart.png"
kill -INT "$app_pid"
deadline=$((SECONDS + 10))
while ! ended && ((SECONDS < deadline)); do sleep 0.1; done
ended || fail "rid860 still runs 10 s after SIGINT"
wait "$app_pid" || true
app_pid=""
echo "route set, step, options, quit, restart with the settings kept and Ctrl+C passed; screenshots in $shots"

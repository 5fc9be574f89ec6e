#!/usr/bin/env bash
# The route editor's keys under a private X server, pressed as a user presses
# them, where the platform's own bindings and focus decide what a key does:
# redo by both of its keys, Ctrl+Shift+S, Alt+R opening the 読み menu rather
# than a button, Return on the last stop going on to a new one, and Escape
# taking a refused value's message out of the status line.
# Usage: edit_keys_e2e.sh <rid860-edit> <hy3tool> <demo folder>
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is not installed.
set -euo pipefail
editor=$1
hy3tool=$2
demo=$3

source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/status_line.sh"
require_tools Xvfb xdotool xdpyinfo import convert
open_session rid860-edit
with_xvfb 1280x1024

route=$work/25.hy3
"$hy3tool" build "$demo/25.csv" -o "$route" >/dev/null

# field FILE STOP COLUMN: a field of the file's CSV (1 the name, 2 the ticket,
# 3.. the value columns); stops FILE: how many it has.
field() { "$hy3tool" dump "$1" | sed -n "$(($2 + 1))p" | cut -d, -f"$3"; }
stops() { "$hy3tool" check "$1" | sed 's/.*: \([0-9]*\) records/\1/'; }
wait_check() { kill -0 "$app_pid" 2>/dev/null || fail "the editor ended"; }

"$editor" "$route" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 60 "the editor's window appears" window_named '^25.hy3 - rid860-edit$'
win=$(xdotool search --name '^25.hy3 - rid860-edit$' | head -n 1)
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.5
[[ $(field "$route" 1 3) == 180 ]] || fail "the demo route's first fare is not 180"

# 1. Redo, by Ctrl+Shift+Z and by Ctrl+Y.
keys Right Right
type_text 190
keys Return ctrl+z ctrl+shift+z ctrl+s
wait_for 10 "Ctrl+Shift+Z redoes the undone fare (stop 1 column 1 is $(field "$route" 1 3))" \
    test "$(field "$route" 1 3)" = 190
keys ctrl+z ctrl+s
wait_for 10 "Ctrl+Z undoes the fare again" test "$(field "$route" 1 3)" = 180
keys ctrl+y ctrl+s
wait_for 10 "Ctrl+Y redoes the fare (stop 1 column 1 is $(field "$route" 1 3))" \
    test "$(field "$route" 1 3)" = 190
grep -q 'Ambiguous shortcut' "$work/app.log" && fail "a key is bound twice"

# 2. Ctrl+Shift+S asks for a name and saves under it.
keys ctrl+shift+s
wait_for 10 "Ctrl+Shift+S opens 名前を付けて保存" window_named '^名前を付けて保存$'
sleep 0.5
type_text "$work/copy.hy3"
keys Return
wait_for 10 "the route is saved under the name typed" test -s "$work/copy.hy3"
wait_for 10 "the title names the new file" window_named '^copy.hy3 - rid860-edit$'
[[ $(field "$work/copy.hy3" 1 3) == 190 ]] || fail "Save As wrote another route"
route=$work/copy.hy3
# With no window manager, nothing gives the focus back when a dialog closes.
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.3

# 3. Alt+R opens the 読み menu, whose 読みを修正 (E) opens the stop's reading in the
# 読み column; the reading typed there goes into the route's words file,
# and nothing typed lands in the grid.
keys ctrl+Home alt+r e
type_text 'みなとだい'
keys Return
wait_for 10 "Alt+R E and a reading typed write the words file" \
    grep -q ',みなとだい$' "$work/copy-words.txt"
keys ctrl+s
sleep 0.5
[[ $(field "$route" 1 1) == "$(field "$work/25.hy3" 1 1)" ]] ||
    fail "stop 1's name became \"$(field "$route" 1 1)\" while a reading was typed"

# 4. Return on the last stop goes on to a new, empty stop below it; the one
# after the last name typed is not kept.
keys ctrl+End Home Return
type_text 'End A'
keys Return
type_text 'End B'
keys Return ctrl+s
wait_for 10 "two names typed at the end add two stops (the route has $(stops "$route"))" \
    test "$(stops "$route")" = 27
[[ $(field "$route" 26 1) == "End A" && $(field "$route" 27 1) == "End B" ]] ||
    fail "the stops added at the end are \"$(field "$route" 26 1)\", \"$(field "$route" 27 1)\""

# 5. A refused value's message is red in the status line until Escape drops
# the value.
keys ctrl+Home Right Right
type_text 40000
keys Return
sleep 0.3
(($(red_in_status) > 20)) || fail "a refused value shows no message in the status line"
keys Escape
sleep 0.3
red=$(red_in_status)
((red == 0)) || fail "after Escape the refused value's message stays ($red red pixels)"

stop_pid "$app_pid"
app_pid=""
echo "PASS"

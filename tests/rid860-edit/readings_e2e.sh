#!/usr/bin/env bash
# The 読み column under a private X server, typed into as a user types: a
# reading corrected there goes into the route's words file at once, leaves
# the route's own file with nothing to save, and Ctrl+Z puts the words file
# back byte for byte; a reading that is not kana is refused with a red
# message until Escape drops it.
# Usage: readings_e2e.sh <rid860-edit> <hy3tool> <demo folder>
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is not installed.
set -euo pipefail
editor=$1
hy3tool=$2
demo=$3

source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/status_line.sh"
require_tools Xvfb xdotool xdpyinfo import convert cmp
open_session rid860-edit
with_xvfb 1280x1024

route=$work/25.hy3
words=$work/25-words.txt
"$hy3tool" build "$demo/25.csv" -o "$route" >/dev/null
printf '# 路線25の読み\n' >"$words"
cp "$words" "$work/words-before.txt"

wait_check() { kill -0 "$app_pid" 2>/dev/null || fail "the editor ended"; }

"$editor" "$route" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 60 "the editor's window appears" window_named '^25.hy3 - rid860-edit$'
win=$(xdotool search --name '^25.hy3 - rid860-edit$' | head -n 1)
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.5

# 1. Stop 3's reading typed over in the column, by Ctrl+Shift+R.
keys ctrl+Home Down Down ctrl+shift+r
type_text 'みなとまちいっちょうめ'
keys Return
wait_for 10 "the reading typed goes into the words file" \
    grep -qx '港町一丁目,みなとまちいっちょうめ' "$words"
grep -qx '# 路線25の読み' "$words" || fail "the words file lost its own line: $(cat "$words")"
window_named '^25.hy3 - rid860-edit$' ||
    fail "a corrected reading left the route unsaved: $(xdotool getwindowname "$win")"

# 2. Ctrl+Z takes it back, the words file as it was.
keys ctrl+z
wait_for 10 "Ctrl+Z puts the words file back as it was" cmp -s "$words" "$work/words-before.txt"

# 3. A reading that is not kana: refused, in red, and nothing written.
keys ctrl+shift+r
type_text 'abc'
keys Return
sleep 0.3
(($(red_in_status) > 20)) || fail "a reading that is not kana shows no message in the status line"
cmp -s "$words" "$work/words-before.txt" || fail "a refused reading changed the words file"
keys Escape
sleep 0.3
red=$(red_in_status)
((red == 0)) || fail "after Escape the refused reading's message stays ($red red pixels)"

stop_pid "$app_pid"
app_pid=""
echo "PASS"

#!/usr/bin/env bash
# The route editor under a private X server, driven by its keys as a user
# would: a fare typed and saved, a refused value kept for correction, a typed
# value undone, a tab-separated block pasted from the clipboard, and the
# question before unsaved changes are lost.
# Each stage is judged by the saved file, read back with hy3tool.
# Usage: edit_e2e.sh <rid860-edit> <hy3tool> <clip_owner> <wm_delete> <demo folder>
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -euo pipefail
editor=$1
hy3tool=$2
clip_owner=$3
wm_delete=$4
demo=$5

source "$(dirname "$0")/../support/xvfb.sh"
require_tools Xvfb xdotool xdpyinfo
open_session rid860-edit
clip_pid=""
cleanup_more() { [[ -z $clip_pid ]] || stop_pid "$clip_pid"; }
with_xvfb 1280x1024

route=$work/25.hy3
"$hy3tool" build "$demo/25.csv" -o "$route" >/dev/null

# field STOP COLUMN: a field of the saved file's CSV (COLUMN 1 is the name,
# 2 the ticket, 3.. the value columns).
field() {
    "$hy3tool" dump "$route" | sed -n "$(($1 + 1))p" | cut -d, -f"$2"
}
# wait_for CONDITION...: up to 60 s (a sanitizer build on a busy machine is slow).
wait_for() {
    for _ in $(seq 600); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

"$editor" "$route" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for window_named '^25.hy3 - rid860-edit$' || fail "the editor's window did not appear"
win=$(xdotool search --name '^25.hy3 - rid860-edit$' | head -n 1)
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.5

want_first=$(field 1 3)
[[ $want_first == 180 ]] || fail "the demo route's first fare is $want_first, not 180"

# 1. A typed fare, saved: the cursor starts on stop 1's name.
keys Right Right
type_text 190
keys Return ctrl+s
wait_for test "$(field 1 3)" = 190 || fail "the typed fare was not saved (stop 1 column 1 is $(field 1 3))"
wait_for window_named '^25.hy3 - rid860-edit$' || fail "the title still marks unsaved changes after saving"

# 2. A refused value: Return keeps the editor open on it, Escape drops it,
# and the cursor stays on the cell for the value that is right.
type_text 40000
keys Return Escape
type_text 215
keys Return ctrl+s
wait_for test "$(field 2 3)" = 215 || fail "after a refused value, stop 2 column 1 is $(field 2 3), not 215"

# 3. Undo: a value typed at stop 3 and undone is not what is saved next.
type_text 999
keys Return ctrl+z ctrl+s
sleep 0.5
[[ $(field 3 3) == 240 && $(field 2 3) == 215 ]] ||
    fail "the undone value was saved (stop 2, 3 column 1: $(field 2 3), $(field 3 3))"

# 4. A tab-separated block from the clipboard, pasted at stop 3's name.
"$clip_owner" "$(printf '新港\t9\t111\t222\n旧港\t10\t333\t444')" >"$work/clip.log" 2>&1 &
clip_pid=$!
wait_for grep -q ready "$work/clip.log" || fail "the clipboard helper did not start"
keys ctrl+Home Down Down ctrl+v ctrl+s
sleep 0.5
got="$(field 3 1),$(field 3 2),$(field 3 3),$(field 3 4),$(field 4 1),$(field 4 4)"
[[ $got == "新港,9,111,222,旧港,444" ]] || fail "the pasted block was saved as $got"

# 5. Closing with unsaved changes asks first; キャンセル (Escape) keeps the
# editor open, 保存 (Return, the default) saves and closes.
keys ctrl+Home Right Right
type_text 555
keys Return
"$wm_delete" "$win"
wait_for window_named '^保存の確認$' || fail "closing with unsaved changes did not ask"
keys Escape
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "キャンセル closed the editor"
[[ $(field 1 3) == 190 ]] || fail "キャンセル saved the route"
"$wm_delete" "$win"
wait_for window_named '^保存の確認$' || fail "the second close did not ask"
keys Return
wait_for bash -c "! kill -0 $app_pid 2>/dev/null" || fail "保存 did not close the editor"
wait "$app_pid" || fail "the editor ended with status $?"
app_pid=""
[[ $(field 1 3) == 555 ]] || fail "保存 did not save the route (stop 1 column 1 is $(field 1 3))"
echo "PASS"

#!/usr/bin/env bash
# Runs the program under a private X server, photographs the screen and checks
# that the main window stands at the top left with its panel and cells.
# Usage: screenshot.sh <rid860> <output.png>
set -euo pipefail
exe=$1
out=$2
mkdir -p "$(dirname "$out")"
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../support/xvfb.sh"
start_xvfb "$work" 1024x768 || { echo "FAIL: Xvfb did not start"; exit 1; }
unset QT_QPA_PLATFORM

# The program keeps its settings beside itself; run a copy in a scratch folder.
cp "$exe" "$work/rid860"
(cd "$work" && exec ./rid860) >"$work/app.log" 2>&1 &
app_pid=$!

pixel() { convert "$work/shot.png" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" -crop "1x1+$1+$2" info:; }

# Wait until the window is drawn: the grid's white line at (300, 105).
ok=""
for _ in $(seq 100); do
    sleep 0.1
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; echo "rid860 ended early"; exit 1; }
    import -display "$DISPLAY" -window root "$work/shot.png" 2>/dev/null || continue
    if [[ $(pixel 300 105) == "255,255,255" ]]; then ok=1; break; fi
done
[[ -n $ok ]] || { echo "the main window did not appear"; exit 1; }
sleep 0.3
import -display "$DISPLAY" -window root -crop 624x341+0+0 +repage "$work/shot.png"

fail=0
expect() {
    local got
    got=$(pixel "$1" "$2")
    if [[ $got != "$3" ]]; then
        echo "pixel $1,$2: $got, expected $3 ($4)"
        fail=1
    fi
}
expect 300 0 "203,203,203" "light outline"
expect 300 8 "0,0,0" "top band"
expect 10 100 "84,84,84" "ground"
expect 300 21 "255,255,255" "stop-name box"
expect 37 140 "255,255,255" "grid line"
expect 41 124 "128,128,128" "fare cell background, above its digits"
expect 41 140 "150,150,150" "an unlit segment, near the cell's left edge"
expect 623 200 "168,168,168" "dark outline"
expect 46 126 "150,150,150" "unlit segment of cell 1"
expect 556 250 "150,150,150" "unlit segment of cell 40"
[[ $fail == 0 ]] || exit 1
cp "$work/shot.png" "$out"
echo "screenshot: $out"

# shellcheck shell=bash
# Sourced by the editor's scripts under Xvfb, after ../support/xvfb.sh.
# red_in_status: the pixels of the status line (the window $win's last 22
# rows) drawn in the red of a refused value's message.
red_in_status() {
    import -display "$DISPLAY" -window "$win" "$work/shot.png"
    local h
    h=$(identify -format '%h' "$work/shot.png")
    convert "$work/shot.png" -crop "x22+0+$((h - 22))" +repage -fuzz 12% -fill black \
        +opaque '#b00000' -fill white -opaque '#b00000' -format '%[fx:round(mean*w*h)]' info:
}

#!/usr/bin/env bash
# Checks every project include of the tree against the rooms' table below and
# fails on the first wrong one it reports (all are reported).
#
#   scripts/check-layers.sh [ROOT]     ROOT: the source tree, default: this script's tree
#
# A room is a folder of src/. Inside src/ a header is always named by its room
# ("fare/Ports.h", also within its own room), and a room includes only from
# the rooms its line names. tools/, tests/, bench/ and fuzz/ may include any
# room, and headers of their own folders by plain name.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# room: the rooms it may include from, lowest first. "fare-ports" is only the
# fare room's port headers: the rooms that implement or drive the ports do not
# depend on the fare logic. Rooms still to be made may already have a line.
declare -A allowed=(
    [companion]=""
    [settings]="companion"
    [fare]="companion settings"
    [dialogs]="companion"
    [sound]="companion settings fare-ports"
    [ticket]="companion settings fare"
    [backlight]="companion settings fare"
    [display]="companion settings fare-ports dialogs backlight"
    [ctl]="companion settings fare dialogs ticket backlight"
    [options]="companion settings fare dialogs ticket backlight"
    [app]="companion settings fare dialogs sound ticket backlight display ctl options"
)
fare_ports="fare/Ports.h fare/CtlPorts.h"

errors=0
fail() {
    echo "$1: $2" >&2
    errors=$((errors + 1))
}

for dir in "$root"/src/*/; do
    room=$(basename "$dir")
    if [[ ! -v allowed[$room] ]]; then
        fail "src/$room" "room without a line in the table of scripts/check-layers.sh"
    fi
done

# may_include ROOM TARGET: is TARGET ("room/File.h") allowed from ROOM?
may_include() {
    local from=$1 target=$2 to=${2%%/*} r
    [[ $to == "$from" ]] && return 0
    for r in ${allowed[$from]-}; do
        [[ $r == "$to" ]] && return 0
        if [[ $r == fare-ports && " $fare_ports " == *" $target "* ]]; then
            return 0
        fi
    done
    return 1
}

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    [[ $text =~ $include_re ]] || continue
    quote=${BASH_REMATCH[1]}
    target=${BASH_REMATCH[2]}
    rel=${file#"$root"/}
    where="$rel:$line"
    top=${rel%%/*}

    if [[ $quote == "<" ]]; then
        # A system header, unless it names one of ours.
        [[ -f $root/src/$target ]] || continue
    fi

    if [[ $target != */* ]]; then
        # Outside src/ a plain name is a header of the folder itself or of
        # a folder its target names (tools/hy3tool).
        [[ $top == src ]] && fail "$where" "include \"$target\" by its room's path"
        continue
    fi

    to=${target%%/*}
    if [[ ! -f $root/src/$target ]]; then
        # tests/support and the like: a path under the tests' own root.
        if [[ $top != src && -f $root/$top/$target ]]; then
            continue
        fi
        [[ $top == src || -v allowed[$to] ]] || continue
        fail "$where" "\"$target\" is no header of the tree"
        continue
    fi
    [[ $top == src ]] || continue
    from=${rel#src/}
    from=${from%%/*}
    if ! may_include "$from" "$target"; then
        fail "$where" "room $from may not include $target (it may use: ${allowed[$from]-nothing})"
    fi
done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
             '^[[:space:]]*#[[:space:]]*include' \
             "$root/src" "$root/tools" "$root/tests" "$root/bench" "$root/fuzz" 2>/dev/null)

if ((errors)); then
    echo "check-layers: $errors include(s) break the rooms' table" >&2
    exit 1
fi

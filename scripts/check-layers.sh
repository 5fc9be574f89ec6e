#!/usr/bin/env bash
# Checks the project includes of the tree against the rooms' table that the
# configuration writes from the targets' own link libraries (build/layers.table,
# see cmake/Rooms.cmake), and fails when any is wrong (all are reported).
#
#   scripts/check-layers.sh --table FILE [--unit TARGET] ROOT
#
# Without --unit: every file of src/ and tools/, and the includes of tests/,
# bench/ and fuzz/. With --unit: the files of that one target, as a step of
# its own build.
#
# The table's lines:
#   widgets-dir DIR                       Qt Widgets' header folder
#   unit TARGET FOLDER WIDGETS FILES NAMED PUBLIC
# FILES are the file stems the target owns in FOLDER ("*": every file of the
# folder that no other target there names), NAMED the targets it names as its
# own links, PUBLIC those of them its users get too (comma lists, "-" for
# none), WIDGETS "yes" when it links Qt Widgets, directly or not.
#
# A file may include the files of its own target and of the targets that
# target names itself, never of one it reaches only through another; a
# header (.h) only of those it names PUBLIC, since whoever includes the
# header includes them too. Inside src/ a header is always named by its room
# ("fare/Ports.h", also within its own room); tools/ name their own folder's
# headers plainly and another tool's by its folder ("hy3tool/Hy3Csv.h").
# No include climbs (".."), and a target that does not link Qt Widgets uses
# none of its headers.
#
# No file of src/ or tools/ opens a file by name but the two gates below
# (see "Files are opened by two gates").
set -u

usage() {
    echo "usage: $0 --table FILE [--unit TARGET] ROOT" >&2
    exit 2
}
table="" only=""
while (($#)); do
    case $1 in
        --table) table=${2-}; shift 2 || usage ;;
        --unit) only=${2-}; shift 2 || usage ;;
        -*) usage ;;
        *) break ;;
    esac
done
(($# == 1)) && [[ -n $table ]] || usage
root=${1%/}
if [[ ! -f $table ]]; then
    echo "check-layers: no rooms' table at $table (configure the build first)" >&2
    exit 2
fi

errors=0
fail() {
    echo "$1: $2" >&2
    errors=$((errors + 1))
}

widgets_dir=""
declare -A deps=() public=() widgets=() owner=() fallback=() folder_of=()
while read -r kind a b c d e f; do
    case $kind in
        widgets-dir) widgets_dir=$a ;;
        unit)
            deps[$a]=" ${e//,/ } "
            [[ $e == - ]] && deps[$a]=" "
            public[$a]=" ${f//,/ } "
            [[ $f == - ]] && public[$a]=" "
            folder_of[$a]=$b
            widgets[$a]=$c
            if [[ $d == "*" ]]; then
                fallback[$b]=$a
            else
                for stem in ${d//,/ }; do owner[$b/$stem]=$a; done
            fi
            ;;
    esac
done <"$table"
if [[ -n $only && ! -v widgets[$only] ]]; then
    echo "check-layers: $only is not in the rooms' table" >&2
    exit 2
fi

# owner_of PATH: the target that owns PATH (relative to the root), or nothing.
owner_of() {
    local folder=${1%/*} stem=${1##*/}
    stem=${stem%.*}
    if [[ -v owner[$folder/$stem] ]]; then
        echo "${owner[$folder/$stem]}"
    elif [[ -v fallback[$folder] ]]; then
        echo "${fallback[$folder]}"
    fi
}

# reaches FROM TO: whether TO is among what FROM's named targets name, at
# any depth.
reaches() {
    local -A seen=()
    local todo=(${deps[$1]}) t
    while ((${#todo[@]})); do
        t=${todo[0]}
        todo=("${todo[@]:1}")
        [[ $t == "$2" ]] && return 0
        [[ -v seen[$t] ]] && continue
        seen[$t]=1
        [[ -v deps[$t] ]] && todo+=(${deps[$t]})
    done
    return 1
}

is_widgets_header() {
    [[ $1 == QtWidgets/* ]] || { [[ -n $widgets_dir ]] && [[ -f $widgets_dir/$1 ]]; }
}

if [[ -z $only ]]; then
    for dir in "$root"/src/*/; do
        room=src/$(basename "$dir")
        if [[ ! -v fallback[$room] ]]; then
            fail "$room" "folder without a room: give it a CMakeLists.txt with rid_room(... DEPS ...)"
        fi
    done
fi

scan=("$root/src" "$root/tools" "$root/tests" "$root/bench" "$root/fuzz")
[[ -n $only ]] && scan=("$root/${folder_of[$only]}")
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
climb_re='(^|/)\.\.(/|$)'
declare -A file_owner=()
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

    if [[ ! -v file_owner[$rel] ]]; then
        file_owner[$rel]=""
        [[ $top == src || $top == tools ]] && file_owner[$rel]=$(owner_of "$rel")
    fi
    from=${file_owner[$rel]}
    if [[ -n $only && $from != "$only" ]]; then
        continue
    fi
    if [[ -z $from && $top == src ]]; then
        fail "$where" "file of no room target"
        continue
    fi

    if [[ $target =~ $climb_re ]]; then
        fail "$where" "include \"$target\" climbs out of its folder; name it from the include root"
        continue
    fi

    if [[ $quote == "<" && ! -f $root/src/$target ]]; then
        # A system header; Qt Widgets' only where the target links them.
        if [[ -n $from && ${widgets[$from]} == no ]] && is_widgets_header "$target"; then
            fail "$where" "$from may not use Qt Widgets (<$target>): it does not link Qt6::Widgets"
        fi
        continue
    fi

    if [[ $target != */* ]]; then
        if [[ $top == src ]]; then
            fail "$where" "include \"$target\" by its room's path"
            continue
        fi
        # Outside src/ a plain name is a header of the file's own folder; a
        # tool names another tool's header by its folder, as a room does.
        path=${rel%/*}/$target
        if [[ $top == tools && ! -f $root/$path ]]; then
            other=$(cd "$root" && compgen -G "tools/*/$target" | head -n 1)
            if [[ -n $other ]]; then
                fail "$where" "include \"$target\" by its folder's path (\"${other#tools/}\")"
                continue
            fi
        fi
    elif [[ -f $root/tools/$target && ! -f $root/src/$target ]]; then
        path=tools/$target
    else
        path=src/$target
    fi
    if [[ ! -f $root/$path ]]; then
        # tests/display/DegitReader.h and the like: under the tests' own root.
        [[ $top != src && -f $root/$top/$target ]] && continue
        # A header the build writes (moc, a tool's generated table).
        [[ $target != */* ]] && continue
        # Outside src/ a path that names no room is under another include
        # root (tests/support).
        [[ $top != src && ! -d $root/src/${target%%/*} ]] && continue
        fail "$where" "\"$target\" is no header of the tree"
        continue
    fi
    [[ -n $from ]] || continue
    to=$(owner_of "$path")
    [[ -z $to || $to == "$from" ]] && continue
    if [[ ${deps[$from]} == *" $to "* ]]; then
        [[ $rel != *.h && $rel != *.hpp || ${public[$from]} == *" $to "* ]] && continue
        fail "$where" "a header of $from may include only what $from names PUBLIC_DEPENDS, and $to is not among them"
        continue
    fi
    named=$(echo ${deps[$from]})
    if reaches "$from" "$to"; then
        fail "$where" "$from may not include $target, which is $to's: $from reaches $to only through another; name it where it is used (it names: ${named:-none of ours})"
    else
        fail "$where" "$from may not include $target, which is $to's (it names: ${named:-none of ours})"
    fi
done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
             '^[[:space:]]*#[[:space:]]*include' "${scan[@]}" 2>/dev/null)

# Files are opened by two gates. Whatever a user names (fare data, settings,
# sounds, pictures, plugins, CSV, feeds) may stand for a FIFO, a device or a
# file of any size; companion/UserFile reads it safely and within a bound,
# companion/AtomicWriter replaces it whole or not at all. The check cannot
# tell where a path comes from, so it does not try: outside the two gates no
# file of src/ or tools/ opens a file by name in any of the ways below, the
# program's own or a user's. The program needs no such open of its own: its
# resources are built in and read from memory (QResource), a system file it
# reads (os-release) goes through the same gate, and the libraries that load
# their data themselves (a sound font, the speech data, the dictionary) are
# handed the system's paths, never a user's.
declare -A gates=([src/companion/UserFile.cpp]=1 [src/companion/AtomicWriter.cpp]=1)
opens=(
    '(^|[^[:alnum:]_])::(open|openat|open64|creat)[[:space:]]*\('
    '(^|[^[:alnum:]_:.>])(open|openat|open64)[[:space:]]*\(.*O_[A-Z]' # unqualified, with its flags
    '(^|[^[:alnum:]_])(::|std::)?(fopen|fopen64|freopen|tmpfile)[[:space:]]*\('
    '(^|[^[:alnum:]_])(::)?mk(o)?s?temp(s)?[[:space:]]*\('
    '(^|[^[:alnum:]_])(std::)?(basic_)?([io]?fstream|filebuf)([^[:alnum:]_]|$)'
    '(^|[^[:alnum:]_])Q(File|SaveFile|TemporaryFile|LockFile|Settings)([^[:alnum:]_:]|$)'
    '(^|[^[:alnum:]_])(SDL_RWFromFile|Mix_LoadWAV|Mix_LoadMUS|zip_open)[[:space:]]*\('
)
open_re=$(IFS='|'; echo "${opens[*]}")
char_re="'([^'\\\\]|\\\\.)'"
string_re='"([^"\\]|\\.)*"'
opens_scan=("$root/src" "$root/tools")
[[ -n $only ]] && opens_scan=("$root/${folder_of[$only]}")
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    rel=${file#"$root"/}
    [[ $rel == src/* || $rel == tools/* ]] || continue
    [[ -v gates[$rel] ]] && continue
    [[ $text =~ ^[[:space:]]*# ]] && continue
    # What the compiler sees: no words of a character, a string or a comment.
    while [[ $text =~ $char_re ]]; do
        text=${text/"${BASH_REMATCH[0]}"/C}
    done
    while [[ $text =~ $string_re ]]; do
        text=${text/"${BASH_REMATCH[0]}"/S}
    done
    text=${text%%//*}
    [[ $text =~ $open_re ]] || continue
    if [[ -n $only ]]; then
        [[ -v file_owner[$rel] ]] || file_owner[$rel]=$(owner_of "$rel")
        [[ ${file_owner[$rel]} == "$only" ]] || continue
    fi
    call=${BASH_REMATCH[0]}
    call=${call#[^[:alnum:]_:]}
    fail "$rel:$line" "opens a file itself (${call%%[[:space:](]*}): read a user's file through companion/UserFile, write it through companion/AtomicWriter"
done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
             "$open_re" "${opens_scan[@]}" 2>/dev/null)

if ((errors)); then
    echo "check-layers: $errors include(s) or open(s) break the rooms' rules" >&2
    exit 1
fi

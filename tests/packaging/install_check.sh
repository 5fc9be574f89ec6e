#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR with prefix /usr, as a package
# would, and checks the result file by file: each command in bin with its
# manual page, the menu entry and the AppStream data passing their validators,
# the icon, the demo routes where `rid860 --demo` looks for them, and every
# command answering --help and --version with no display at all.
# Usage: install_check.sh <build folder> <app id> <version> <command>...
set -euo pipefail
build=$1 id=$2 version=$3
shift 3
commands=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What the installed programs save, and the sound server's client its link,
# goes into a configuration folder of this run's own, not the developer's.
export XDG_CONFIG_HOME=$work/config
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log" ||
    { cat "$work/install.log"; exit 1; }
usr=$work/root/usr

# --- nothing outside the places a package may use, nothing missing
expected=()
for c in "${commands[@]}"; do
    expected+=("bin/$c" "share/man/man1/$c.1.gz")
done
expected+=("share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$id.svg"
    share/doc/rid860/LICENSE.gazetteer share/doc/rid860/LICENSE.stop-readings
    share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/$id.png
    share/rid860/demo/1.hy3 share/rid860/demo/1tp.csv
    share/rid860/demo/25.hy3 share/rid860/demo/25tp.csv
    lib/rid860/librid860-sound.so)
# The route editor has a menu entry of its own.
desktops=("share/applications/$id.desktop")
if [[ " ${commands[*]} " == *" rid860-edit "* ]]; then
    desktops+=("share/applications/$id.edit.desktop")
    expected+=("share/applications/$id.edit.desktop")
fi
for f in "${expected[@]}"; do
    [[ -f $usr/$f ]] || fail "not installed: /usr/$f"
done
while IFS= read -r f; do
    rel=${f#"$usr"/}
    case " ${expected[*]} " in *" $rel "*) continue ;; esac
    [[ $rel == share/rid860/demo/* ]] || fail "installed where nothing should be: /usr/$rel"
done < <(find "$usr" \( -type f -o -type l \))
[[ -z $(find "$work/root" -mindepth 1 -maxdepth 1 ! -name usr) ]] || fail "files outside /usr"
for c in "${commands[@]}"; do
    [[ -x $usr/bin/$c ]] || fail "/usr/bin/$c is not executable"
done
# The sound module the program opens after its first paint: every library
# it needs is to be had.
if out=$(ldd "$usr/lib/rid860/librid860-sound.so" 2>&1); then
    [[ $out != *"not found"* ]] || fail "the sound module lacks a library: $out"
else
    fail "the sound module does not load: $out"
fi
# ... and the program itself links none of them: they are loaded after its first paint.
if [[ -x $usr/bin/rid860 ]]; then
    linked=$(ldd "$usr/bin/rid860" | grep -E -o 'lib(SDL2|SDL2_mixer|fluidsynth|espeak-ng|mecab)[-.][^ ]*' || true)
    [[ -z $linked ]] || fail "rid860 links audio or speech libraries before main: $linked"
fi

# --- the two validators, in their strictest mode
metainfo=$usr/share/metainfo/$id.metainfo.xml
for d in "${desktops[@]}"; do
    out=$(desktop-file-validate "$usr/$d" 2>&1) || fail "desktop-file-validate $d: $out"
    [[ -z $out ]] || fail "desktop-file-validate has remarks on $d: $out"
done
out=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1) ||
    fail "appstreamcli validate: $out"
[[ $out == *"Validation was successful"* && $out != *"pedantic:"* ]] ||
    fail "appstreamcli has remarks: $out"

# --- what the two point at is there
for d in "${desktops[@]}"; do
    exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$usr/$d" | sort -u)
    for c in $exec_cmd; do [[ -x $usr/bin/$c ]] || fail "$d runs $c, not installed"; done
    [[ $(sed -n 's/^Icon=//p' "$usr/$d") == "$id" ]] || fail "the icon of $d is not $id"
done
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the AppStream data does not launch $id.desktop"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
    fail "the AppStream data does not name release $version"
grep -q '<screenshot type="default">' "$metainfo" || fail "no default screenshot"
for c in "${commands[@]}"; do
    grep -q "<binary>$c</binary>" "$metainfo" || fail "the AppStream data does not provide $c"
done
# What the texts promise is what is installed: every command, and as many
# demo routes as there are.
routes=$(find "$usr/share/rid860/demo" -name '*.hy3' | wc -l)
words=(none one two three four five six seven eight nine ten)
description=$(xmllint --xpath '//description[not(@xml:lang)]' "$metainfo" 2>/dev/null | tr -s ' \n' ' ')
[[ $description == *"${words[$routes]} demo routes"* ]] ||
    fail "the AppStream description does not say ${words[$routes]} demo routes: $description"
for c in "${commands[@]}"; do
    [[ $c == rid860 || $description == *"$c,"* ]] || fail "the AppStream description does not name $c"
done
icon=$usr/share/icons/hicolor/scalable/apps/$id.svg
xmllint --noout "$icon" 2>"$work/xml.log" || fail "icon: $(cat "$work/xml.log")"
[[ $(xmllint --xpath 'local-name(/*)' "$icon" 2>/dev/null) == svg ]] || fail "the icon is not an SVG"
for n in 48 64 128 256; do
    png=$usr/share/icons/hicolor/${n}x$n/apps/$id.png
    [[ $(file -b "$png") == "PNG image data, $n x $n,"* ]] || fail "$png: $(file -b "$png")"
done

# --- manual pages: whatis line, no roff warning, each names its command
for c in "${commands[@]}"; do
    page=$usr/share/man/man1/$c.1.gz
    [[ -f $page ]] || continue
    zcat "$page" >"$work/$c.1"
    whatis=$(lexgrog "$work/$c.1" 2>&1) || fail "lexgrog $c.1: $whatis"
    [[ $whatis == *"\"$c - "* ]] || fail "$c.1 has no NAME line for $c: $whatis"
    # The terminal device has no Japanese glyphs; man shows them all the same.
    warnings=$(LC_ALL=C.UTF-8 groff -K utf8 -man -Tutf8 -ww -z "$work/$c.1" 2>&1 |
        grep -v "can't find special character 'u[0-9A-F_]*'" || true)
    [[ -z $warnings ]] || fail "$c.1: $warnings"
    grep -q "@[A-Z_]*@" "$work/$c.1" && fail "$c.1 holds an unfilled @...@"
    grep -q "^\.TH .*\"rid860 $version\"" "$work/$c.1" || fail "$c.1 does not name version $version"
done

# --- --help and --version with no display and no Qt platform named
for c in "${commands[@]}"; do
    for opt in --help --version; do
        rc=0
        out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$usr/bin/$c" $opt 2>&1) || rc=$?
        ((rc == 0)) || fail "$c $opt exited $rc: $out"
        case $opt in
        --help) [[ ${out,,} == usage:* || $out == *$'\n'[Uu]sage:* ]] || fail "$c --help shows no usage line: $out" ;;
        --version) [[ $out == "$c "*"$version" ]] || fail "$c --version: \"$out\", expected \"$c ... $version\"" ;;
        esac
    done
done

# --- --demo finds the installed routes, and says so when they are missing
if [[ " ${commands[*]} " == *" rid860 "* ]]; then
    mkdir -p "$work/alone"
    cp "$usr/bin/rid860" "$work/alone/"
    rc=0
    out=$(QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy timeout 20 "$work/alone/rid860" --demo 2>&1) || rc=$?
    ((rc == 1)) && [[ $out == *"demo routes are not installed"* ]] ||
        fail "rid860 --demo without installed routes: exit $rc, $out"
    # Installed, it gets past that check and keeps running until stopped.
    QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$usr/bin/rid860" --demo >"$work/demo.log" 2>&1 &
    pid=$!
    sleep 3
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$pid" 2>/dev/null || true
    else
        rc=0
        wait "$pid" || rc=$?
        fail "installed rid860 --demo ended with $rc: $(cat "$work/demo.log")"
    fi
fi

if ((failures)); then
    echo "$failures failures"
    exit 1
fi
echo "install into DESTDIR checked: ${#commands[@]} commands, $(find "$work/root" -type f | wc -l) files"

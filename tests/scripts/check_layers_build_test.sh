#!/usr/bin/env bash
# Real configurations of a copy of the tree, without tests or benchmarks: a
# Qt Widgets header added to the lowest room stops that room's own build at
# its include check, before anything is compiled; and each room's check step
# (which its build waits for) fails on each kind of wrong include.
#   check_layers_build_test.sh SOURCE_DIR GENERATOR
set -u
src=$1 generator=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree"
for part in CMakeLists.txt cmake src tools data packaging scripts docs; do
    cp -r "$src/$part" "$work/tree/"
done
printf '#include <QWidget>\n' >>"$work/tree/src/companion/Cp932.cpp"

if ! cmake -S "$work/tree" -B "$work/build" -G "$generator" -DRID_TESTS=OFF -DRID_BENCH=OFF \
        >"$work/configure.log" 2>&1; then
    echo "FAIL: the copy did not configure:"
    cat "$work/configure.log"
    exit 1
fi
out=$(cmake --build "$work/build" --target rid_companion 2>&1)
rc=$?
want="src/companion/Cp932.cpp"
if [[ $rc -eq 0 ]] || ! grep -qF "rid_companion may not use Qt Widgets (<QWidget>)" <<<"$out" \
        || grep -q "Cp932.cpp.o" <<<"$out"; then
    echo "FAIL: building rid_companion exited $rc; wanted its include check to stop it on $want:"
    echo "$out"
    exit 1
fi
echo "ok   rid_companion's build stops at its include check"

status=0
# file | added line | the room whose check must fail | what it must say
while IFS='|' read -r file line room said; do
    cp "$work/tree/$file" "$work/kept"
    printf '%s\n' "$line" >>"$work/tree/$file"
    out=$(cmake --build "$work/build" --target "check_layers_$room" 2>&1)
    rc=$?
    cp "$work/kept" "$work/tree/$file"
    if [[ $rc -eq 0 ]] || ! grep -qF -- "$said" <<<"$out"; then
        echo "FAIL: $line in $file: the check of $room exited $rc; said:"
        echo "$out"
        status=1
    else
        echo "ok   $line in $file stops $room"
    fi
done <<'CASES'
src/fare/RouteOps.cpp|#include "../display/Form1.h"|rid_fare|climbs out of its folder
src/fare/RouteOps.cpp|#include <QtWidgets/QWidget>|rid_fare|rid_fare may not use Qt Widgets
src/settings/OptionValues.h|#include <QWidget>|rid_settings|rid_settings may not use Qt Widgets
src/ctl/CtlKeys.cpp|#include "sound/KTape.h"|rid_ctl|rid_ctl may not include sound/KTape.h
src/ctl/CtlKeys.cpp|#include "ticket/TicketHost.h"|rid_ctl|rid_ctl may not include ticket/TicketHost.h
src/display/Form1.cpp|#include "ctl/frmCtl.h"|rid_display|rid_display may not include ctl/frmCtl.h
src/options/frmOption.cpp|#include "display/Form1.h"|rid_options|rid_options may not include display/Form1.h
tools/hy3tool/Hy3Csv.cpp|#include "settings/OptionValues.h"|rid_hy3csv|rid_hy3csv reaches rid_settings only through another
src/ticket/TicketHost.h|#include "companion/Cp932.h"|rid_ticket|a header of rid_ticket may include only what rid_ticket names PUBLIC_DEPENDS
src/settings/SettingsFile.cpp|static const int raw = ::open("a.in4", O_RDONLY);|rid_settings|opens a file itself (::open)
tools/hy3tool/GtfsFeed.cpp|static FILE* raw = fopen("feed.zip", "rb");|rid_gtfs|opens a file itself (fopen)
CASES
exit $status

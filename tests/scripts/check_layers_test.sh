#!/usr/bin/env bash
# The rooms' check on small trees of its own: a tree that keeps the table
# passes, and each kind of wrong include fails with a message naming it.
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# tree NAME: a fresh tree with one header per room used below.
tree() {
    local t=$work/$1
    mkdir -p "$t"/src/{companion,settings,fare,display,sound,app} "$t"/tests/fare
    touch "$t"/src/companion/Cp932.h "$t"/src/settings/OptionValues.h "$t"/src/fare/Ports.h \
          "$t"/src/fare/RouteOps.h "$t"/src/display/Form1.h "$t"/src/sound/KTape.h "$t"/src/app/Program.h
    printf '#include "companion/Cp932.h"\n' >"$t"/src/settings/OptionValues.cpp
    printf '#include "fare/Ports.h"\n#include <QString>\n' >"$t"/src/display/Form1.cpp
    printf '#include "display/Form1.h"\n#include "fare/RouteOps.h"\n' >"$t"/src/app/Program.cpp
    printf '#include "app/Program.h"\n#include "Local.h"\n' >"$t"/tests/fare/test_x.cpp
    echo "$t"
}

# expect NAME RC PATTERN: the check of tree NAME exits RC and, when it fails,
# says PATTERN.
expect() {
    local out rc
    out=$(bash "$script" "$work/$1" 2>&1)
    rc=$?
    if [[ $rc -ne $2 ]] || { [[ $2 -ne 0 ]] && ! grep -qF -- "$3" <<<"$out"; }; then
        echo "FAIL $1: exit $rc, wanted $2 with \"$3\"; said:"
        echo "$out"
        status=1
    else
        echo "ok   $1"
    fi
}

tree good >/dev/null
expect good 0 ""

t=$(tree upward)
printf '#include "display/Form1.h"\n' >"$t"/src/fare/RouteOps.cpp
expect upward 1 "src/fare/RouteOps.cpp:1: room fare may not include display/Form1.h"

t=$(tree sideways)
printf '#include "sound/KTape.h"\n' >>"$t"/src/display/Form1.cpp
expect sideways 1 "src/display/Form1.cpp:3: room display may not include sound/KTape.h"

t=$(tree beyondports)
printf '#include "fare/RouteOps.h"\n' >"$t"/src/sound/KTape.cpp
expect beyondports 1 "room sound may not include fare/RouteOps.h"

t=$(tree angled)
printf '#include <app/Program.h>\n' >"$t"/src/display/Form2.cpp
expect angled 1 "room display may not include app/Program.h"

t=$(tree plain)
printf '#include "Ports.h"\n' >"$t"/src/fare/RouteOps.cpp
expect plain 1 "src/fare/RouteOps.cpp:1: include \"Ports.h\" by its room's path"

t=$(tree newroom)
mkdir -p "$t"/src/gadgets
expect newroom 1 "src/gadgets: room without a line in the table"

exit $status

#!/usr/bin/env bash
# Qt's colour and file dialogs save their state in the user's configuration
# folder. Run with an empty home and no XDG_CONFIG_HOME, as on a developer's
# desktop, the choosers' tests must leave that home as empty as they found it.
set -euo pipefail
binary=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
env -u XDG_CONFIG_HOME HOME="$home" "$binary" --gtest_filter='Vx3*'
left=$(find "$home" -mindepth 1)
if [[ -n $left ]]; then
    echo "FAIL: the tests wrote into the home folder:"
    echo "$left"
    exit 1
fi

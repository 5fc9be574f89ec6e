#!/bin/bash
# Every option rid860-video's --help gives is in its manual page, and the other way round.
set -euo pipefail
tool=$1 page=$2
help=$("$tool" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
man=$(sed 's/\\-/-/g' "$page" | grep -o -- '--[a-z][a-z-]*' | sort -u)
if [[ $help != "$man" ]]; then
    diff <(echo "$help") <(echo "$man") || true
    echo "--help (<) and the manual page (>) differ" >&2
    exit 1
fi

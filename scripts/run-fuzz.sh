#!/usr/bin/env bash
# Runs every fuzz target in build-fuzz/bin for SECONDS each, as many at once as
# there are cores (each libFuzzer run uses one), then prints, target by target
# in name order, the end of its log and how far its coverage grew from its
# corpus. Fails when a target is missing from fuzz/max_len or any run failed.
#   scripts/run-fuzz.sh SECONDS [JOBS]
set -euo pipefail
seconds=$1
jobs=${2:-$(nproc)}
# A target's memory is its reader's, and the program's bound for any input
# holds for it: libFuzzer stops a run whose target holds more than 300 MB.
# AddressSanitizer keeps freed memory aside to catch a late use; its default
# 256 MB of that would count against the reader, so it keeps 16 MB, which
# still catches a use soon after the free.
rss_mb=${FUZZ_RSS_MB:-300}
# A target whose whole corpus is larger than one input ever needs (long
# texts through MeCab) names a bound of its own in fuzz/max_len.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16
# No more than four runs at once.
(( jobs > 4 )) && jobs=4
cd "$(dirname "$0")/.."

targets=(build-fuzz/bin/fuzz_*)
for f in "${targets[@]}"; do
    name=$(basename "$f")
    if ! awk -v n="$name" '$1 == n { found = 1 } END { exit !found }' fuzz/max_len; then
        echo "$name has no -max_len in fuzz/max_len"
        exit 1
    fi
done

run_one() {
    local f=$1 seconds=$2 name max log
    name=$(basename "$f")
    max=$(awk -v n="$name" '$1 == n { print $2 }' fuzz/max_len)
    rss=$(awk -v n="$name" -v d="$rss_mb" '$1 == n { print ($3 ? $3 : d) }' fuzz/max_len)
    log=build-fuzz/$name.log
    mkdir -p "build-fuzz/corpus/$name"
    "$f" -max_len="$max" -max_total_time="$seconds" -print_final_stats=1 \
        -rss_limit_mb="$rss" -malloc_limit_mb="$rss_mb" \
        -artifact_prefix="build-fuzz/$name-" "build-fuzz/corpus/$name" >"$log" 2>&1
    echo $? >"build-fuzz/$name.rc"
}
export -f run_one
export rss_mb

rm -f build-fuzz/*.rc
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1" "$2" || true' _ {} "$seconds"

failed=0
for f in "${targets[@]}"; do
    name=$(basename "$f")
    log=build-fuzz/$name.log
    max=$(awk -v n="$name" '$1 == n { print $2 }' fuzz/max_len)
    echo "== $name ($seconds s, -max_len=$max)"
    tail -n 12 "$log"
    seeds=$(grep -m 1 'INITED' "$log" | grep -o 'cov: [0-9]*' | cut -d' ' -f2 || true)
    last=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2 || true)
    echo "coverage of $name: ${seeds:-?} edges from its corpus at the start, ${last:-?} after $seconds s"
    peak=$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    rss=$(awk -v n="$name" -v d="$rss_mb" '$1 == n { print ($3 ? $3 : d) }' fuzz/max_len)
    echo "peak memory of $name: ${peak:-?} MB (bound $rss MB)"
    rc=$(cat "build-fuzz/$name.rc" 2>/dev/null || echo 1)
    if [ "$rc" != 0 ]; then
        echo "$name failed (exit status $rc)"
        failed=1
    fi
done
exit $failed

#!/usr/bin/env bash
# Times `zrn check --jobs N` over many copies of the bundled example (a
# small sound file), for each N, and prints the median wall-clock time of
# each; given another zrn (such as one built from an older commit), times it
# the same way beside it.
#   bench/check_pool.sh [OTHER_ZRN]   (builds a Release zrn in build-release/)
#   FILES=N JOBS="1 4 15" REPEAT=N BUILD_JOBS=N bench/check_pool.sh ...
#       (defaults: 10000 files, jobs 1 4 15, 5 rounds, as many build jobs as cores)
# Every round runs every command once, one after the other, so that a slow
# spell of a shared machine falls on all of them. Each run must print one
# "sound" verdict per file, or the script stops.
set -euo pipefail
cd "$(dirname "$0")/.."
other="${1:-}"
count="${FILES:-10000}"
jobs="${JOBS:-1 4 15}"
rounds="${REPEAT:-5}"
build=build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEDAVAD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${BUILD_JOBS:-$(nproc)}" --target zrn example >/dev/null
zrn="$PWD/$build/zrn"
[ -z "$other" ] || other=$(realpath "$other")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
# The copies, written by a few tee(1)s, each to a few hundred names.
for ((i = 0; i < count; ++i)); do
    printf '%s/files/f%05d.zrn\n' "$work" "$i"
done >"$work/names.txt"
xargs -a "$work/names.txt" -n 500 sh -c 'tee "$@" <"$0" >/dev/null' "$build/example.zrn"
cd "$work/files"
files=(./*.zrn)          # expanded once, outside the times
cat "${files[@]}" >/dev/null  # warm the page cache

measure() {  # label, zrn, jobs: prints "label seconds"
    local label=$1 program=$2 n=$3 start end
    start=$(date +%s%N)
    "$program" check --jobs "$n" "${files[@]}" >../verdicts.txt
    end=$(date +%s%N)
    if [ "$(grep -c ': sound$' ../verdicts.txt)" != "$count" ]; then
        echo "$label: not $count sound verdicts" >&2
        exit 1
    fi
    awk -v label="$label" -v ns=$((end - start)) 'BEGIN { printf "%s %.4f\n", label, ns / 1e9 }'
}

for ((round = 1; round <= rounds; ++round)); do
    for n in $jobs; do
        measure "pool-$n" "$zrn" "$n"
        [ -z "$other" ] || measure "other-$n" "$other" "$n"
    done
done >../results.txt

sort -k1,1 -k2,2n ../results.txt | awk -v count="$count" -v rounds="$rounds" \
    -v jobs="$jobs" -v other="$other" '
    { n[$1]++; t[$1, n[$1]] = $2 }
    function median(c) { return (n[c] % 2) ? t[c, (n[c] + 1) / 2] : (t[c, n[c] / 2] + t[c, n[c] / 2 + 1]) / 2 }
    END {
        printf "%d copies of the bundled example, %d rounds, wall-clock seconds\n", count, rounds
        if (other != "") printf "other zrn: %s\n", other
        printf "%-6s %10s %10s", "jobs", "median", "fastest"
        if (other != "") printf " %12s %12s %8s", "other median", "other fast", "ratio"
        printf "\n"
        split(jobs, list, " ")
        for (i = 1; i in list; ++i) {
            p = "pool-" list[i]; o = "other-" list[i]
            printf "%-6s %10.4f %10.4f", list[i], median(p), t[p, 1]
            if (other != "") printf " %12.4f %12.4f %8.1f", median(o), t[o, 1], median(o) / median(p)
            printf "\n"
        }
    }'

#!/usr/bin/env bash
# Times vedavad against md5sum and xxd on the same large synthetic file, in one
# run, and prints the ratios and the peak memory of each command.
#   bench/compare.sh [MEGABYTES]   (default 200; builds a Release binary in build-release/)
#   REPEAT=N bench/compare.sh ...  (rounds, default 5)
# Every round runs all six commands one after the other, so that a slow
# spell of a shared machine falls on all of them; each command's time is the
# median of its rounds (user plus system seconds), its memory the highest
# peak seen.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=$PWD/bench
size="${1:-200}"
rounds="${REPEAT:-5}"
source "$bench/measure.sh"
in_scratch_with_large "$size" vedavad

for ((round = 1; round <= rounds; ++round)); do
    measure md5sum md5sum large.zrn
    measure xxd xxd large.zrn
    measure vedavad "$vedavad" large.zrn
    measure vedavad-a "$vedavad" -a large.zrn
    measure vedavad-b "$vedavad" -b large.zrn
    measure vedavad-n "$vedavad" -n large.zrn
done >results.txt

sort -k1,1 -k2,2n results.txt | awk -v size="$size" -v rounds="$rounds" '
    { n[$1]++; t[$1, n[$1]] = $2; if ($3 > m[$1]) m[$1] = $3 }
    function median(c) { return (n[c] % 2) ? t[c, (n[c] + 1) / 2] : (t[c, n[c] / 2] + t[c, n[c] / 2 + 1]) / 2 }
    END {
        split("md5sum xxd vedavad vedavad-a vedavad-b vedavad-n", order, " ")
        printf "file: %s MB synthetic application file, %s rounds\n", size, rounds
        printf "%-12s %9s %9s %9s %11s\n", "command", "median s", "fastest", "slowest", "peak MiB"
        for (i = 1; i <= 6; ++i) {
            c = order[i]
            printf "%-12s %9.3f %9.3f %9.3f %11.1f\n", c, median(c), t[c, 1], t[c, n[c]], m[c] / 1024
        }
        printf "\nratios (lower is better)    of the medians   of the fastest\n"
        printf "  vedavad    / md5sum      %14.2f %16.2f\n", median("vedavad") / median("md5sum"), t["vedavad", 1] / t["md5sum", 1]
        printf "  vedavad -a / xxd         %14.2f %16.2f\n", median("vedavad-a") / median("xxd"), t["vedavad-a", 1] / t["xxd", 1]
        printf "  vedavad -b / xxd         %14.2f %16.2f\n", median("vedavad-b") / median("xxd"), t["vedavad-b", 1] / t["xxd", 1]
        printf "  vedavad -n / vedavad     %14.2f %16.2f\n", median("vedavad-n") / median("vedavad"), t["vedavad-n", 1] / t["vedavad", 1]
    }'

#!/usr/bin/env bash
# Times zrn json, zrn build, zrn html and zrn svg against vedavad -a on the
# same large synthetic file (the one bench/compare.sh uses), in one run, and
# prints the ratios and the peak memory of each command. zrn build writes the
# application back from its document, which must give the file's bytes: the
# round trip of the large file.
#   bench/compare_zrn.sh [MEGABYTES]   (default 200; builds a Release binary in build-release/)
#   REPEAT=N bench/compare_zrn.sh ...  (rounds, default 5)
#   COMMANDS="json html" bench/compare_zrn.sh ...  (which zrn commands, default json build html svg)
# Every round runs all the commands one after the other, so that a slow spell
# of a shared machine falls on all of them; each command's time is the median
# of its rounds (user plus system seconds), its memory the highest peak seen.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=$PWD/bench
size="${1:-200}"
rounds="${REPEAT:-5}"
commands="${COMMANDS:-json build html svg}"
source "$bench/measure.sh"
in_scratch_with_large "$size" vedavad zrn
case " $commands " in *" build "*) "$zrn" json -o large.json large.zrn || [ $? -lt 8 ] ;; esac

for ((round = 1; round <= rounds; ++round)); do
    measure vedavad-a "$vedavad" -a large.zrn
    for command in $commands; do
        case $command in
            json) measure zrn-json "$zrn" json large.zrn ;;
            build) measure zrn-build "$zrn" build -o built.zrn large.json ;;
            html) measure zrn-html "$zrn" html -o page.html large.zrn ;;
            svg) rm -rf drawings; measure zrn-svg "$zrn" svg -o drawings large.zrn ;;
        esac
    done
done >results.txt
if [ -f large.json ] && ! cmp -s built.zrn large.zrn; then
    echo "zrn build of the document of large.zrn did not give its bytes" >&2
    exit 1
fi

order="vedavad-a"
for command in $commands; do order="$order zrn-$command"; done
sort -k1,1 -k2,2n results.txt | awk -v size="$size" -v rounds="$rounds" -v order="$order" '
    { n[$1]++; t[$1, n[$1]] = $2; if ($3 > m[$1]) m[$1] = $3 }
    function median(c) { return (n[c] % 2) ? t[c, (n[c] + 1) / 2] : (t[c, n[c] / 2] + t[c, n[c] / 2 + 1]) / 2 }
    END {
        count = split(order, names, " ")
        printf "file: %s MB synthetic application file, %s rounds\n", size, rounds
        printf "%-12s %9s %9s %9s %11s\n", "command", "median s", "fastest", "slowest", "peak MiB"
        for (i = 1; i <= count; ++i) {
            c = names[i]
            printf "%-12s %9.3f %9.3f %9.3f %11.1f\n", c, median(c), t[c, 1], t[c, n[c]], m[c] / 1024
        }
        printf "\nratios (lower is better)    of the medians   of the fastest\n"
        for (i = 2; i <= count; ++i) {
            c = names[i]
            printf "  %-10s / vedavad -a %14.2f %16.2f\n", c, median(c) / median("vedavad-a"), t[c, 1] / t["vedavad-a", 1]
        }
        if (n["zrn-build"] > 0 && n["zrn-json"] > 0) {
            printf "  zrn-build  / zrn-json   %14.2f %16.2f\n", median("zrn-build") / median("zrn-json"), t["zrn-build", 1] / t["zrn-json", 1]
        }
    }'

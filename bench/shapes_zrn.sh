#!/usr/bin/env bash
# Times zrn json, html and svg on the hostile shapes (tests/support/
# hostile_shapes.h) at scales 1, 2 and 4, and prints for each the time, the
# peak memory, the output size against the input, and how much longer each
# doubling of the shape takes: linear time is a ratio of 2 at most.
#   bench/shapes_zrn.sh          (builds a Release binary in build-release/)
#   REPEAT=N bench/shapes_zrn.sh (rounds, default 3; each time is the median)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${REPEAT:-3}"
build=build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEDAVAD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target zrn make_shapes >/dev/null
zrn="$PWD/$build/zrn"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for scale in 1 2 4; do
    mkdir "$work/$scale"
    "$build/make_shapes" "$work/$scale" "$scale" >/dev/null
done
cd "$work"

measure() {  # label, output, command...: prints "label seconds peak-KiB output-bytes"
    local label=$1 output=$2 used
    shift 2
    rm -rf "$output"
    used=$( (/usr/bin/time -f "%M" -o memory.txt "$@" >/dev/null 2>&1 || true; times) | tail -n 1)
    local bytes
    bytes=$(du -sb "$output" | cut -f1)
    awk -v label="$label" -v used="$used" -v bytes="$bytes" '{
        split(used, t, " ")
        split(t[1], u, /[ms]/); user = u[1] * 60 + u[2]
        split(t[2], k, /[ms]/); kernel = k[1] * 60 + k[2]
        printf "%s %.3f %s %s\n", label, user + kernel, $1, bytes
    }' memory.txt
}

for ((round = 1; round <= rounds; ++round)); do
    for scale in 1 2 4; do
        for shape in 1 2 3 4 5 6; do
            file="$scale/shape-$shape.zrn"
            measure "$shape:json:$scale" out.json sh -c "'$zrn' json '$file' >out.json"
            measure "$shape:html:$scale" page.html "$zrn" html -o page.html "$file"
            measure "$shape:svg:$scale" drawings "$zrn" svg -o drawings "$file"
        done
    done
done >results.txt

for scale in 1 2 4; do
    for shape in 1 2 3 4 5 6; do echo "$shape:$scale $(stat -c %s "$scale/shape-$shape.zrn")"; done
done >sizes.txt

sort -k1,1 -k2,2n results.txt | awk '
    NR == FNR { input[$1] = $2; next }
    { n[$1]++; t[$1, n[$1]] = $2; if ($3 > m[$1]) m[$1] = $3; out[$1] = $4 }
    function median(c) { return (n[c] % 2) ? t[c, (n[c] + 1) / 2] : (t[c, n[c] / 2] + t[c, n[c] / 2 + 1]) / 2 }
    END {
        split("65535 mappings naming a long field|65000 columns naming a long field|170000 tree nodes naming a long field|a chain of 10000 levels|200 tables of 65535 rows|four links of 65535 pairs", what, "|")
        printf "%-40s %-5s %5s %10s %9s %9s %10s %8s\n", "shape", "zrn", "scale", "input KB", "median s", "peak MiB", "output/in", "x time"
        for (shape = 1; shape <= 6; ++shape) {
            split("json html svg", commands, " ")
            for (c = 1; c <= 3; ++c) {
                previous = 0
                for (scale = 1; scale <= 4; scale *= 2) {
                    key = shape ":" commands[c] ":" scale
                    size = input[shape ":" scale]
                    time = median(key)
                    growth = previous > 0 ? sprintf("%.2f", time / previous) : "-"
                    printf "%-40s %-5s %5d %10.0f %9.3f %9.1f %10.1f %8s\n", what[shape], commands[c], scale, size / 1024, time, m[key] / 1024, out[key] / size, growth
                    previous = time
                }
            }
        }
    }' sizes.txt -

#!/usr/bin/env bash
# Times vedavad against md5sum and xxd on the same large synthetic file, in one
# run, and prints the ratios and the peak memory of each command.
#   bench/compare.sh [MEGABYTES]   (default 200; needs a Release build in build-release/)
set -euo pipefail
cd "$(dirname "$0")/.."
size="${1:-200}"
build=build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEDAVAD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target vedavad make_large >/dev/null
file="$build/large-${size}MB.zrn"
[ -f "$file" ] || "$build/make_large" "$file" "$size"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$file" "$work/large.zrn"
cd "$work"
cat large.zrn >/dev/null  # warm the page cache

measure() {  # label, command...: prints "label seconds peak-KiB"
    local label=$1
    shift
    /usr/bin/time -f "%e %M" -o time.txt "$@" >/dev/null 2>&1 || true
    printf '%s %s\n' "$label" "$(cat time.txt)"
}

{
    measure md5sum md5sum large.zrn
    measure xxd xxd large.zrn
    measure "vedavad" "$OLDPWD/$build/vedavad" large.zrn
    measure "vedavad-a" "$OLDPWD/$build/vedavad" -a large.zrn
    measure "vedavad-b" "$OLDPWD/$build/vedavad" -b large.zrn
} >results.txt

awk -v size="$size" '
    { t[$1] = $2; m[$1] = $3; order[NR] = $1 }
    END {
        printf "file: %s MB synthetic application file\n", size
        printf "%-12s %9s %11s\n", "command", "seconds", "peak MiB"
        for (i = 1; i <= NR; ++i) printf "%-12s %9.2f %11.1f\n", order[i], t[order[i]], m[order[i]] / 1024
        printf "\nratios (lower is better):\n"
        printf "  vedavad    / md5sum = %.2f\n", t["vedavad"] / t["md5sum"]
        printf "  vedavad -a / xxd    = %.2f\n", t["vedavad-a"] / t["xxd"]
        printf "  vedavad -b / xxd    = %.2f\n", t["vedavad-b"] / t["xxd"]
    }' results.txt

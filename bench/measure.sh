# Sourced by the benchmark scripts.
#
# in_scratch_with_large SIZE TARGET...: builds the Release targets (with
# make_large) in build-release/, writes the synthetic file of SIZE MB there
# when it is not yet, and goes into a scratch folder, removed at the exit,
# that holds a copy of it, large.zrn, in the page cache.
in_scratch_with_large() {
    local size=$1
    shift
    build=build-release
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEDAVAD_TESTS=OFF >/dev/null
    cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "$@" make_large >/dev/null
    file="$build/large-${size}MB.zrn"
    [ -f "$file" ] || "$build/make_large" "$file" "$size"
    vedavad="$PWD/$build/vedavad"
    zrn="$PWD/$build/zrn"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$file" "$work/large.zrn"
    cd "$work"
    cat large.zrn >/dev/null  # warm the page cache
}

# measure LABEL COMMAND... prints
# "LABEL seconds peak-KiB" for one run of the command. The peak memory from
# time(1); the user and system time, to the millisecond, from the shell's
# count of what its children used: the subshell's only child is time(1)
# with the command under it. Runs in the current directory (memory.txt).
measure() {
    local label=$1 used
    shift
    used=$( (/usr/bin/time -f "%M" -o memory.txt "$@" >/dev/null 2>&1 || true; times) | tail -n 1)
    awk -v label="$label" -v used="$used" '{
        split(used, t, " ")
        split(t[1], u, /[ms]/); user = u[1] * 60 + u[2]
        split(t[2], k, /[ms]/); kernel = k[1] * 60 + k[2]
        printf "%s %.3f %s\n", label, user + kernel, $1
    }' memory.txt
}

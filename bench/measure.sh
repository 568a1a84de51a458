# Sourced by the benchmark scripts: measure LABEL COMMAND... prints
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

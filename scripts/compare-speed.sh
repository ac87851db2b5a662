#!/usr/bin/env bash
# Times the Voronoi fragmenting of one mesh against another program that cuts the same cells, and
# gives the ratios round by round and their medians.
#
#   scripts/compare-speed.sh [--rounds N] MESH.obj POINTS.obj OTHER [ARG...]
#
# OTHER is called as `OTHER ARG... MESH.obj POINTS.obj OUT.obj` and must print "evaluated in N ms"
# for the time of its cells and cuts, its input read and prepared. Against it stand the benchmark's
# cut (the evaluation that cuts, the defaults fitted on the input before it: the mean of three) and
# the runner's evaluations (the one that fits and the one that cuts). Peak memory is that of each
# whole process, the runner's and the other's. All run in turn, so that a change in the machine's
# load meets each.
set -euo pipefail

rounds=3
if [[ ${1:-} == --rounds ]]; then
    rounds=$2
    shift 2
fi
if (($# < 3)); then
    echo "usage: $(sed -n '5p' "$0" | sed 's/^# *//')" >&2
    exit 2
fi
mesh=$1 points=$2
shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
runner=$here/build/release/bin/vitrane
bench=$here/build/release/bin/vitrane_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command and prints its evaluation time in ms and its peak memory in KiB.
measure() {
    local log=$work/log
    /usr/bin/time -o "$work/peak" -f %M "$@" >"$log" 2>&1 || {
        cat "$log" >&2
        exit 1
    }
    local ms
    ms=$(grep -o 'evaluated in [0-9.]* ms' "$log" | tail -1 | grep -o '[0-9.]\+')
    [[ -n $ms ]] || {
        echo "no \"evaluated in N ms\" from: $*" >&2
        exit 1
    }
    echo "$ms $(tail -1 "$work/peak")"
}

# The benchmark's time of the given mesh's cells, in ms.
cutTime() {
    "$bench" --mesh="$mesh" --points="$points" 2>"$work/bench.log" |
        awk '/^cells of the given mesh/ { print $6 * ($7 == "s" ? 1000 : $7 == "us" ? 0.001 : 1) }' |
        grep . || {
        cat "$work/bench.log" >&2
        exit 1
    }
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

printf '%-6s %8s %8s %8s %10s %10s %8s %12s %8s\n' round "cut ms" "runs ms" "other ms" \
    "runs MiB" "other MiB" "by cut" "by the runs" memory
for ((round = 1; round <= rounds; ++round)); do
    cutMs=$(cutTime)
    read -r runMs runKb < <(measure "$runner" "$mesh" --points "$points" --set fragment_type=1 \
        -o "$work/ours.obj")
    read -r otherMs otherKb < <(measure "$@" "$mesh" "$points" "$work/theirs.obj")
    awk -v r="$round" -v cm="$cutMs" -v rm="$runMs" -v om="$otherMs" -v rk="$runKb" \
        -v ok="$otherKb" 'BEGIN {
        printf "%-6s %8.1f %8.0f %8.0f %10.1f %10.1f %8.2f %12.2f %8.2f\n", r, cm, rm, om,
            rk / 1024, ok / 1024, om / cm, om / rm, rk / ok }' | tee -a "$work/rounds"
done
printf 'median: %.2f times as fast by the cut, %.2f by the runner'"'"'s evaluations, %.2f times the peak memory\n' \
    "$(awk '{ print $7 }' "$work/rounds" | median)" "$(awk '{ print $8 }' "$work/rounds" | median)" \
    "$(awk '{ print $9 }' "$work/rounds" | median)"

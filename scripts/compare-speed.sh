#!/usr/bin/env bash
# Times the runner's Voronoi fragmenting of one mesh against another program that cuts the same
# cells, and gives the ratios round by round and their medians.
#
#   scripts/compare-speed.sh [--rounds N] MESH.obj POINTS.obj OTHER [ARG...]
#
# OTHER is called as `OTHER ARG... MESH.obj POINTS.obj OUT.obj` and must print "evaluated in N ms"
# for the time of its cells and cuts, as the runner does for its evaluations. The two run in turn,
# so that a change in the machine's load meets both. Peak memory is that of each whole process.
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
runner=${VITRANE_RUNNER:-$here/build/release/bin/vitrane}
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

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

printf '%-6s %12s %12s %12s %12s %8s %8s\n' round "ours ms" "theirs ms" "ours MiB" "theirs MiB" faster memory
for ((round = 1; round <= rounds; ++round)); do
    read -r ourMs ourKb < <(measure "$runner" "$mesh" --points "$points" --set fragment_type=1 \
        -o "$work/ours.obj")
    read -r theirMs theirKb < <(measure "$@" "$mesh" "$points" "$work/theirs.obj")
    awk -v r="$round" -v om="$ourMs" -v tm="$theirMs" -v ok="$ourKb" -v tk="$theirKb" 'BEGIN {
        printf "%-6s %12.0f %12.0f %12.1f %12.1f %8.2f %8.2f\n", r, om, tm, ok / 1024, tk / 1024,
            tm / om, ok / tk }' | tee -a "$work/rounds"
done
printf 'median: %.2f times as fast, %.2f times the peak memory\n' \
    "$(awk '{ print $6 }' "$work/rounds" | median)" "$(awk '{ print $7 }' "$work/rounds" | median)"

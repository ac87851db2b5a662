#!/usr/bin/env bash
# Fails when a source file is not formatted, or includes from a floor above its own.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files -z '*.h' '*.cpp' | xargs -0 -r clang-format --dry-run --Werror

floors=(platform geometry engine damage_clusters pipeline resources plugin runner)
status=0
forbid() {
    if git grep -n "#include \"$2/" -- "src/$1"; then
        echo "src/$1 must not include from src/$2" >&2
        status=1
    fi
}
for ((low = 0; low < ${#floors[@]}; ++low)); do
    for high in "${floors[@]:low+1}"; do
        forbid "${floors[low]}" "$high"
    done
done
# The runner meets the modifier only through the host and the library's exports.
for hidden in "${floors[@]:1:6}"; do
    forbid runner "$hidden"
done
exit $status

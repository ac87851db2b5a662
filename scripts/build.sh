#!/usr/bin/env bash
# build.sh PRESET [TARGET...]: installs the packages that are missing, then builds a CMake preset.
# The runner alone needs the `run` section of packages.txt; any other target, or all of them, the
# `test` section too, and the fuzz preset the `fuzz` section as well.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
shift

sections=(run)
[[ $* == vitrane ]] || sections+=(test)
[[ $preset != fuzz ]] || sections+=(fuzz)

missing=()
section=
while read -r line; do
    if [[ $line =~ ^\[(.*)\]$ ]]; then
        section=${BASH_REMATCH[1]}
    elif [[ -n $line && " ${sections[*]} " == *" $section "* ]]; then
        status=$(dpkg-query --show --showformat='${db:Status-Status}' "$line" 2>/dev/null || true)
        [[ $status == installed ]] || missing+=("$line")
    fi
done < <(sed 's/#.*//; s/[[:space:]]*$//' packages.txt)
if ((${#missing[@]})); then
    echo "Installing ${missing[*]}"
    as_root=()
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -qq -y --no-install-recommends "${missing[@]}"
fi

# A build that was configured before the test packages were there has no tests yet.
cache=build/$preset/CMakeCache.txt
if [[ ! -f build/$preset/build.ninja ]] || ((${#missing[@]})) ||
    { [[ " ${sections[*]} " == *" test "* ]] && grep -q '^VITRANE_TESTS:INTERNAL=OFF' "$cache"; }; then
    cmake --preset "$preset"
fi
cmake --build --preset "$preset" --target "${@:-all}"

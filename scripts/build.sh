#!/usr/bin/env bash
# build.sh PRESET [TARGET...]: installs the packages that are missing, then builds a CMake preset.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
shift

missing=()
while read -r package only_for; do
    [[ -n $package && ${only_for:-$preset} == "$preset" ]] || continue
    status=$(dpkg-query --show --showformat='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ $status == installed ]] || missing+=("$package")
done < <(sed 's/#.*//' packages.txt)
if ((${#missing[@]})); then
    echo "Installing ${missing[*]}"
    as_root=()
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -qq -y --no-install-recommends "${missing[@]}"
fi

[[ -f build/$preset/build.ninja ]] || cmake --preset "$preset"
cmake --build --preset "$preset" --target "${@:-all}"

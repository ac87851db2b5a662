#!/usr/bin/env bash
# fuzz.sh obj|png|scene [SECONDS]: fuzzes a reader under the sanitizers (default: ten minutes).
# Findings and the corpus stay in build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
reader=${1:?which reader: obj, png or scene}
seconds=${2:-600}

scripts/build.sh fuzz "${reader}_fuzzer"
corpus=build/fuzz/corpus/$reader
mkdir -p "$corpus"
exec "build/fuzz/bin/${reader}_fuzzer" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/$reader-" "$corpus" "tests/fuzz/seeds/$reader"

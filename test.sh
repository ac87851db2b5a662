#!/usr/bin/env bash
# test.sh [PRESET]: installs the missing packages that the tests need, builds and runs the tests
# (default: release).
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-release}
scripts/build.sh "$preset"
ctest --preset "$preset" --parallel "$(nproc)"

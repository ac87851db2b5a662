#!/usr/bin/env bash
# run.sh [OPTIONS]: installs the missing packages that the runner needs, builds it and runs it (see
# --help).
set -euo pipefail
root=$(dirname "$(readlink -f "$0")")

# Standard output is the runner's alone. A build with nothing to do stays silent.
"$root/scripts/build.sh" release vitrane </dev/null | sed -u '/^ninja: no work\|Re-checking globbed/d' >&2
exec "$root/build/release/bin/vitrane" "$@"

#!/usr/bin/env bash
# Fails when a source file is not formatted. The build itself refuses an include from a floor above.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files -z '*.h' '*.cpp' | xargs -0 -r clang-format --dry-run --Werror

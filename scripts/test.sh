#!/usr/bin/env bash
# Builds everything and runs every test. Usage: scripts/test.sh [build-dir] [extra cmake args...]
# With LABEL set, builds and runs only the tests carrying that CTest label (target tests_<label>).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
shift || true
if [ -n "${LABEL:-}" ]; then export TARGET="tests_$LABEL"; fi
bash "$root/scripts/build.sh" "$dir" "$@"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" ${LABEL:+-L "^$LABEL\$"}

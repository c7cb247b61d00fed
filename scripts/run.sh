#!/usr/bin/env bash
# Builds the tree and runs the host program on its built-in sample scenes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" "$root/build"
"$root/build/bin/plughost" list
"$root/build/bin/plughost" samples "$root/build/samples"

#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ binutils pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsuperlu-dev
      libpng-dev libtiff-dev nlohmann-json3-dev
      libopenblas0-serial   # the single-threaded optimised BLAS the solve runs on (README, Speed)
      libsuitesparse-dev)   # the AMD ordering of the smoothing solve (README, Speed)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

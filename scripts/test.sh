#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The whole tree is
# then built again in Release with warnings as errors (build-release/), since
# the optimizer finds warnings the Debug build does not. When clang is
# present, every fuzz target of the parsers then runs its short pass: a fixed
# number of inputs from a fixed seed, the same on every run of a commit
# (scripts/fuzz.sh --short); a finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
(cd build && ctest --output-on-failure -j "$(nproc)")
bash scripts/build.sh --release -DKM_WERROR=ON
if command -v clang++ >/dev/null; then
  bash scripts/fuzz.sh --short
else
  echo "clang++ not found: the fuzz targets are not run"
fi

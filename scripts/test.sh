#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The whole tree is
# then built again in Release with warnings as errors (build-release/), since
# the optimizer finds warnings the Debug build does not. When clang is
# present, every fuzz target of the parsers then runs for a short time
# (KM_FUZZ_SECONDS, default 15); a finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
(cd build && ctest --output-on-failure -j "$(nproc)")
bash scripts/build.sh --release -DKM_WERROR=ON
if command -v clang++ >/dev/null; then
  # A loaded machine may run one input several times slower than a quiet one.
  KM_FUZZ_TIMEOUT="${KM_FUZZ_TIMEOUT:-5}" bash scripts/fuzz.sh "${KM_FUZZ_SECONDS:-15}"
else
  echo "clang++ not found: the fuzz targets are not run"
fi

#!/usr/bin/env bash
# Configures and builds into build/ (extra arguments go to cmake's configure).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B build "$@"
fi
cmake --build build -j "$(nproc)"

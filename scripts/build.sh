#!/usr/bin/env bash
# Configures and builds into build/ (extra arguments go to cmake's configure).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
# A compiler cache, when present, makes rebuilds in several work trees cheap.
command -v ccache >/dev/null && gen+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B build "$@"
fi
cmake --build build -j "$(nproc)"

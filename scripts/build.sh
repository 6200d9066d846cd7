#!/usr/bin/env bash
# Configures and builds into build/. "--target NAME" (repeatable) builds only
# those targets, else everything; other arguments go to cmake's configure.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
configure=()
while [ $# -gt 0 ]; do
  if [ "$1" = --target ] && [ $# -gt 1 ]; then
    targets+=(--target "$2")
    shift 2
  else
    configure+=("$1")
    shift
  fi
done
bash scripts/deps.sh
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
# A compiler cache, when present, makes rebuilds in several work trees cheap.
command -v ccache >/dev/null && gen+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug "${configure[@]}"
elif [ ${#configure[@]} -gt 0 ]; then
  cmake -S . -B build "${configure[@]}"
fi
cmake --build build -j "$(nproc)" "${targets[@]}"

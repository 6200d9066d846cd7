#!/usr/bin/env bash
# Configures and builds. "--target NAME" (repeatable) builds only those
# targets, else everything. "--release" builds the optimized configuration
# into build-release/ (what users run and what the benchmarks measure);
# without it the Debug configuration goes into build/. Other arguments go to
# cmake's configure.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
configure=()
dir=build
type=Debug
while [ $# -gt 0 ]; do
  if [ "$1" = --target ] && [ $# -gt 1 ]; then
    targets+=(--target "$2")
    shift 2
  elif [ "$1" = --release ]; then
    dir=build-release
    type=Release
    shift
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
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE="$type" "${configure[@]}"
elif [ ${#configure[@]} -gt 0 ]; then
  cmake -S . -B "$dir" "${configure[@]}"
fi
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"

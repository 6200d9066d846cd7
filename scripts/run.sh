#!/usr/bin/env bash
# Installs what is missing, builds the program (only the program: the tests
# and benchmarks are built by test.sh) and starts it. Arguments go to the
# program.
#
# The program keeps its settings, serial log and downloaded memory image in
# the folder it starts in, and its database there too unless -D: or the
# settings name another. That folder is KM7160_FOLDER when set, else
# ${XDG_DATA_HOME:-~/.local/share}/km7160; it is made on first use.
set -euo pipefail
folder="${KM7160_FOLDER:-${XDG_DATA_HOME:-$HOME/.local/share}/km7160}"
mkdir -p -- "$folder"
folder="$(cd -- "$folder" && pwd)"
repo="$(cd "$(dirname "$0")/.." && pwd)"
bash "$repo/scripts/build.sh" --target km7160
cd -- "$folder"
exec "$repo/build/src/app/km7160" "$@"

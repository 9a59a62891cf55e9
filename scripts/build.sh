#!/usr/bin/env bash
# Configures and builds one build directory: build.sh DIR [cmake options...]
# The configure step runs every time, so options given to a directory built before take effect.
# Warnings are errors here (OV_WERROR), unlike in a plain CMake build.
set -euo pipefail
usage="usage: scripts/build.sh DIR [cmake options...]"
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
    -* | "") echo "$usage" >&2; exit 2 ;;
esac
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
generator=()
[[ -f "$dir/CMakeCache.txt" ]] || generator=(-G Ninja)
cmake -S "$top" -B "$dir" "${generator[@]}" -DOV_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -- --quiet

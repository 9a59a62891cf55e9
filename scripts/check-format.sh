#!/usr/bin/env bash
# Checks that every C++ source of the tree is formatted as .clang-format says, and names the
# files that are not. Ends with 77 (skipped, for CTest) when clang-format is not installed.
# To format them: scripts/check-format.sh --fix
set -euo pipefail
usage="usage: scripts/check-format.sh [--fix]"
fix=0
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
    --fix) fix=1 ;;
    "") ;;
    *) echo "$usage" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
    echo "clang-format is not installed: the format check is skipped" >&2
    exit 77
fi
mapfile -d '' sources < <(find . \( -path './build*' -o -path './.*' \) -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -type f -print0 | sort -z)
if [[ $fix -eq 1 ]]; then
    clang-format -i "${sources[@]}"
else
    clang-format --dry-run --Werror "${sources[@]}"
fi

#!/usr/bin/env bash
# Times `ov --agenda` against two terminal calendars on the same data: the benchmarks' large
# data file (20,000 one-off activities over 2,000 days, 300 tasks, 2,000 changed occurrences),
# exported for them by export_peers. The two calendars are installed for this benchmark only.
#   bench/agenda_vs_peers.sh [BUILD_DIR]
set -euo pipefail
usage="usage: bench/agenda_vs_peers.sh [BUILD_DIR]   (default build)"
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
    -*) echo "$usage" >&2; exit 2 ;;
esac
[[ $# -le 1 ]] || { echo "$usage" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$top/build}")
missing=()
for package in calcurse remind hyperfine; do
    command -v "$package" >/dev/null || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    as_root=()
    [[ $(id -u) -eq 0 ]] || as_root=(sudo)
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/bench/gen_datafile" TIMEDATA.PAK
"$build/bench/export_peers" TIMEDATA.PAK peers
touch peers/calcurse/todo
day=$(date +%Y-%m-%d)

echo "Peak memory (KB):"
for command in "$build/shell/ov --agenda" "$build/shell/ov --agenda --days 7" \
               "calcurse --read-only -D peers/calcurse -d 1" "calcurse --read-only -D peers/calcurse -d 7" \
               "remind -q peers/reminders $day" "remind -q -c+1 peers/reminders $day"; do
    /usr/bin/time -f "%M  $command" $command >/dev/null 2>"$work/time" || true
    tail -n 1 "$work/time"
done
hyperfine -N --warmup 5 --runs 50 \
    "$build/shell/ov --agenda" "calcurse --read-only -D peers/calcurse -d 1" "remind -q peers/reminders $day" \
    "$build/shell/ov --agenda --days 7" "calcurse --read-only -D peers/calcurse -d 7" \
    "remind -q -c+1 peers/reminders $day"

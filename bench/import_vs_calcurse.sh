#!/usr/bin/env bash
# usage: bench/import_vs_calcurse.sh [--events N] [--rounds N] [--runs N] [--zone ZONE] [BUILD_DIR]
#
# Times `ov --import-ics` against `calcurse -i` on the same iCalendar files of N events (10000
# unless given), written by gen_calendar: a service's export (times in UTC, descriptions,
# places, alarms, all-day events of one and several days, weekly events in New York time) and
# a plain file (a UID, a start, a length and a title). Each run imports into an empty data
# directory of its own. Whole-process wall times from hyperfine, in rounds that change the
# order of the two; peak resident memory from /usr/bin/time (median of five runs). Both
# programs run with TZ=ZONE (Europe/Berlin unless given). BUILD_DIR is build unless given.
# Then the import alone of files whose one line holds 200,000 and 400,000 parameters (the
# iCalendar library once took quadratic time over such a line).
#
# Needs calcurse and hyperfine (Debian packages, installed here when missing).
set -euo pipefail

usage() { sed -n '2,14s/^# \{0,1\}//p' "$0"; }

events=10000
rounds=3
runs=10
zone=Europe/Berlin
build=""
while [[ $# -gt 0 ]]; do
    case $1 in
        -h | --help) usage; exit 0 ;;
        --events) events=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --zone) zone=$2; shift 2 ;;
        -*) usage >&2; exit 2 ;;
        *) build=$1; shift ;;
    esac
done
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${build:-$top/build}")
ov=$build/shell/ov

"$top/scripts/install-missing.sh" calcurse hyperfine

export TZ=$zone
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An empty data directory for each program, made afresh before each run.
fresh_ov="rm -rf $work/ov && mkdir $work/ov"
fresh_calcurse="rm -rf $work/cc && mkdir $work/cc && touch $work/cc/apts $work/cc/todo"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Peak resident memory in KiB of the command run in a fresh directory, median of five runs.
peak() {
    local fresh=$1 dir=$2
    shift 2
    for _ in 1 2 3 4 5; do
        eval "$fresh"
        (cd "$dir" && /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
    done | median
}

echo "| File | Events | Bytes | ov (ms) | calcurse (ms) | ov / calcurse | ov peak (MB) | calcurse peak (MB) | ov / calcurse |"
echo "|---|---|---|---|---|---|---|---|---|"
for shape in service plain; do
    file=$work/$shape.ics
    options=()
    [[ $shape == plain ]] && options=(--plain)
    "$build/bench/gen_calendar" --events "$events" "${options[@]}" "$file"

    # Both take every event, or the timing would compare different work.
    eval "$fresh_ov"
    report=$(cd "$work/ov" && "$ov" --import-ics "$file")
    grep -q ", 0 left out, into" <<<"$report" || { echo "ov left events out:" >&2; echo "$report" >&2; exit 1; }
    eval "$fresh_calcurse"
    report=$(calcurse -C "$work/cc" -D "$work/cc" -i "$file" 2>&1)
    grep -q " 0 skipped" <<<"$report" || { echo "calcurse skipped events: $report" >&2; exit 1; }

    ov_command="cd $work/ov && $ov --import-ics $file"
    calcurse_command="calcurse -C $work/cc -D $work/cc -i $file"
    ov_means=() calcurse_means=()
    for ((round = 0; round < rounds; ++round)); do
        commands=(--prepare "$fresh_ov" "$ov_command" --prepare "$fresh_calcurse" "$calcurse_command")
        ((round % 2 == 1)) && commands=(--prepare "$fresh_calcurse" "$calcurse_command" --prepare "$fresh_ov" "$ov_command")
        hyperfine --style none --warmup 1 --runs "$runs" --export-json "$work/round.json" \
            "${commands[@]}" >/dev/null 2>>"$work/hyperfine.log"
        means=$(python3 -c 'import json, sys
for r in json.load(open(sys.argv[1]))["results"]: print(r["command"].startswith("cd "), r["mean"] * 1000)' \
            "$work/round.json")
        ov_means+=("$(awk '$1 == "True" { print $2 }' <<<"$means")")
        calcurse_means+=("$(awk '$1 == "False" { print $2 }' <<<"$means")")
    done
    ov_ms=$(printf '%s\n' "${ov_means[@]}" | median)
    calcurse_ms=$(printf '%s\n' "${calcurse_means[@]}" | median)
    ov_kb=$(peak "$fresh_ov" "$work/ov" "$ov" --import-ics "$file")
    calcurse_kb=$(peak "$fresh_calcurse" "$work" calcurse -C "$work/cc" -D "$work/cc" -i "$file")
    awk -v f="$shape" -v n="$events" -v b="$(stat -c %s "$file")" -v o="$ov_ms" -v c="$calcurse_ms" \
        -v om="$ov_kb" -v cm="$calcurse_kb" 'BEGIN {
        printf "| %s | %d | %d | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f |\n",
            f, n, b, o, c, o / c, om / 1024, cm / 1024, om / cm }'
done

echo
echo "| One line of | Bytes | ov (ms) |"
echo "|---|---|---|"
for parameters in 200000 400000; do
    file=$work/line$parameters.ics
    awk -v n="$parameters" 'BEGIN {
        printf "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\n"
        printf "UID:line\r\nDTSTART:20270105T100000\r\nSUMMARY"
        for (i = 0; i < n; ++i) printf ";FOO=bar"
        printf ":A long line\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n" }' >"$file"
    hyperfine --style none --warmup 1 --runs "$runs" --export-json "$work/line.json" \
        --prepare "$fresh_ov" "cd $work/ov && $ov --import-ics $file" >/dev/null 2>>"$work/hyperfine.log"
    ms=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"] * 1000)' \
        "$work/line.json")
    printf "| %d parameters | %d | %.1f |\n" "$parameters" "$(stat -c %s "$file")" "$ms"
done

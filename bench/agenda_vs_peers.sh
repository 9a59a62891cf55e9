#!/usr/bin/env bash
# usage: bench/agenda_vs_peers.sh [--sizes "1000 5000 10000 20000 28000"] [--rounds N]
#                                 [--runs N] [--today YYYY-MM-DD] [--instructions] [BUILD_DIR]
#
# Times `ov --agenda` against two terminal calendars, remind and calcurse, on the same data:
# the benchmarks' data files (bench/datafile_generator.h) of several sizes, exported for the
# calendars by export_peers, whose events are checked to be the same as the agenda's on every
# day of the thirty timed. Beside them `cat` of the data file, the floor of a process that
# reads the file. Whole-process wall times from hyperfine, in rounds that change the order of
# the commands; peak memory from /usr/bin/time; with --instructions, instruction counts from
# valgrind, which do not move with the machine's load. BUILD_DIR is build unless given.
#
# Needs remind, calcurse and hyperfine (Debian packages, installed here when missing) and,
# with --instructions, valgrind. Every program runs with TZ=UTC.
set -euo pipefail

usage() { sed -n '2,15s/^# \{0,1\}//p' "$0"; }

sizes="1000 5000 10000 20000 28000"
rounds=5
runs=20
today=$(date +%F)
instructions=false
build=""
while [[ $# -gt 0 ]]; do
    case $1 in
        -h | --help) usage; exit 0 ;;
        --sizes) sizes=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --today) today=$2; shift 2 ;;
        --instructions) instructions=true; shift ;;
        -*) usage >&2; exit 2 ;;
        *) build=$1; shift ;;
    esac
done
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${build:-$top/build}")
ov=$build/shell/ov

needed=(calcurse remind hyperfine)
$instructions && needed+=(valgrind)
"$top/scripts/install-missing.sh" "${needed[@]}"

export TZ=UTC
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mdy=$(date -d "$today" +%m/%d/%Y)
day_count=(1 7 30)

# The three programs' commands for `days` days from today, in the directory of one size.
commands_for() {
    local dir=$1 days=$2
    echo "$ov --agenda $mdy --days $days"
    echo "calcurse --read-only -D $dir/peers/calcurse -s$mdy -r$days"
    echo "remind -q $dir/peers/reminders $today *$days"
}

# "date|title" for every event of the thirty days, as each program shows them.
events_of_ov() {
    (cd "$1" && "$ov" --agenda "$mdy" --days 30) | awk '
        $2 ~ /^[0-9]+\/[0-9]+\/[0-9][0-9]$/ {
            split($2, d, "/"); date = sprintf("20%s-%02d-%02d", d[3], d[1], d[2]); next }
        match($0, /(Task|Activity) [0-9]+/) { print date "|" substr($0, RSTART, RLENGTH) }' | sort
}
events_of_remind() {
    local last
    last=$(date -d "$today + 29 days" +%F)
    remind -q -s+6 "$1/peers/reminders" "$today" | awk -v from="$today" -v to="$last" '
        { d = $1; gsub("/", "-", d) }
        d >= from && d <= to && match($0, /(Task|Activity) [0-9]+/) {
            print d "|" substr($0, RSTART, RLENGTH) }' | sort
}
events_of_calcurse() {
    calcurse --read-only -D "$1/peers/calcurse" -s"$mdy" -r30 | awk '
        /^[0-9][0-9]\/[0-9][0-9]\/[0-9][0-9]:$/ {
            split(substr($0, 1, 8), d, "/"); date = "20" d[3] "-" d[1] "-" d[2]; next }
        match($0, /(Task|Activity) [0-9]+/) { print date "|" substr($0, RSTART, RLENGTH) }' | sort
}

make_size() {
    local dir=$work/$1
    mkdir -p "$dir"
    "$build/bench/gen_datafile" --activities "$1" --today "$today" "$dir/TIMEDATA.PAK"
    "$build/bench/export_peers" "$dir/TIMEDATA.PAK" "$dir/peers"
    touch "$dir/peers/calcurse/todo"
    events_of_ov "$dir" > "$dir/ov.events"
    events_of_remind "$dir" > "$dir/remind.events"
    events_of_calcurse "$dir" > "$dir/calcurse.events"
    if ! cmp -s "$dir/ov.events" "$dir/remind.events" ||
        ! cmp -s "$dir/ov.events" "$dir/calcurse.events"; then
        echo "$1 activities: the three programs do not show the same events" >&2
        exit 1
    fi
    echo "$1 activities: $(stat -c %s "$dir/TIMEDATA.PAK") bytes," \
        "$(wc -l < "$dir/ov.events") events in thirty days, the same in all three programs"
}

# Median peak resident memory of three runs, in MB.
peak_memory() {
    local dir=$1 command=$2
    for _ in 1 2 3; do
        (cd "$dir" && /usr/bin/time -f %M $command 2>&1 >/dev/null </dev/null | tail -n 1)
    done | sort -n | sed -n 2p | awk '{ printf "%.1f", $1 / 1024 }'
}

instructions_of() {
    local dir=$1 command=$2
    (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=/dev/null $command 2>&1 >/dev/null </dev/null) |
        awk '/refs:/ { gsub(",", "", $NF); printf "%.1f", $NF / 1e6 }'
}

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
    "$(uname -sr), load average $(cut -d' ' -f1-3 /proc/loadavg) at the start; $(date -u '+%F %H:%M UTC')"
echo "Programs (Debian packages): $(dpkg-query -W -f '${Package} ${Version}, ' remind calcurse hyperfine)" \
    "the agenda's day: $today"
for size in $sizes; do make_size "$size"; done

for size in $sizes; do
    dir=$work/$size
    floor="cat $dir/TIMEDATA.PAK"
    mapfile -t all < <(for days in "${day_count[@]}"; do commands_for "$dir" "$days"; done)
    all+=("$floor")
    # Rounds alternate the order of the commands, so that a change of the machine's load falls
    # on all of them alike.
    for ((round = 1; round <= rounds; ++round)); do
        order=("${all[@]}")
        if ((round % 2 == 0)); then
            order=()
            for ((i = ${#all[@]} - 1; i >= 0; --i)); do order+=("${all[i]}"); done
        fi
        (cd "$dir" && hyperfine -N --warmup 3 --runs "$runs" --style none \
            --export-csv "$dir/round$round.csv" "${order[@]}" >/dev/null 2>&1)
    done
    echo
    echo "## $size activities (median of $rounds rounds of $runs runs; lowest and highest round)"
    echo
    header="| Days | Program | Wall time (ms) | Rounds (ms) | Peak memory (MB) |"
    $instructions && header+=" Instructions (millions) |"
    echo "$header"
    echo "|---|---|---|---|---|$($instructions && echo '---|')"
    for days in "${day_count[@]}" -; do
        while read -r command; do
            program=$(basename "${command%% *}")
            times=$(cat "$dir"/round*.csv | awk -F, -v c="$command" '$1 == c { print $2 * 1000 }' | sort -n)
            median=$(echo "$times" | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] }')
            range=$(echo "$times" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.1f-%.1f", lo, hi }')
            row="| $days | $program | $median | $range | $(peak_memory "$dir" "$command") |"
            counted=0
            if $instructions; then
                counted=$(instructions_of "$dir" "$command")
                row+=" $counted |"
            fi
            echo "$row"
            echo "$size $days $program $median $counted" >> "$work/medians"
        done < <(if [[ $days == - ]]; then echo "$floor"; else commands_for "$dir" "$days"; fi)
    done
done

echo
echo "## Ratios and the cost of each day after the first"
echo
echo "| Activities | ov / cat | ov / calcurse, 1 day | ov / remind, 1 day | ov / remind, 30 days |" \
    "each further day (ms): ov | calcurse | remind | ov (thousand instructions) |"
echo "|---|---|---|---|---|---|---|---|---|"
awk -v sizes="$sizes" '{ t[$1, $2, $3] = $4; i[$1, $2, $3] = $5 }
     END {
         n = split(sizes, order, " ")
         for (k = 1; k <= n; ++k) {
             s = order[k]
             printf "| %s | %.2f | %.2f | %.2f | %.3f | %.3f | %.1f | %.1f | %s |\n", s,
                 t[s, 1, "ov"] / t[s, "-", "cat"],
                 t[s, 1, "ov"] / t[s, 1, "calcurse"], t[s, 1, "ov"] / t[s, 1, "remind"],
                 t[s, 30, "ov"] / t[s, 30, "remind"], (t[s, 30, "ov"] - t[s, 1, "ov"]) / 29,
                 (t[s, 30, "calcurse"] - t[s, 1, "calcurse"]) / 29,
                 (t[s, 30, "remind"] - t[s, 1, "remind"]) / 29,
                 (i[s, 1, "ov"] > 0 ? sprintf("%.0f", (i[s, 30, "ov"] - i[s, 1, "ov"]) * 1000 / 29) : "-")
         }
     }' "$work/medians"
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

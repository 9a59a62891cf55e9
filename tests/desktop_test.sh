#!/usr/bin/env bash
# Both desktop programs on an X display with a window manager (Xvfb and openbox), driven by
# xdotool's keys and clicks as a person drives them:
# - the scheduler, its clock pinned (faketime's library): a click into the schedule, a view chosen from
#   the Schedules menu, then Insert and a title: the keys still reach the schedule, and the
#   activity is there when the program starts again;
# - the notebook: Import Text File of a 47-line file at the size the window manager gave the
#   window, and of another one after the window was made larger; Print All prints every line of
#   both, and the larger window holds more lines a page.
# Exits 77 (skipped) when Xvfb, openbox, xdotool or pdftotext is missing, unless
# OV_REQUIRE_DESKTOP is set (scripts/test.sh sets it, so that CI never skips it).
#   tests/desktop_test.sh BUILD_DIR
set -euo pipefail
usage="usage: $0 BUILD_DIR"
[[ ${1:-} == -h || ${1:-} == --help ]] && { echo "$usage"; exit 0; }
[[ $# -eq 1 && ${1:0:1} != - ]] || { echo "$usage" >&2; exit 2; }
build=$(realpath "$1")
source "$(dirname "$0")/support/pinned_clock.sh" "$build"

source "$(dirname "$0")/support/desktop.sh"
desktop_require pdftotext
desktop_start
mkdir "$work/ov" "$work/nb"

# ---- The scheduler ----
cd "$work/ov"
printf 'clock 2027-01-04 06:00\n' >first.txt
"$build/shell/ov-desktop" --automate first.txt >/dev/null # an empty data file, saved at 6:00
FAKETIME_DONT_FAKE_MONOTONIC=1 QT_QPA_PLATFORM=xcb \
    at_time "2027-01-04 06:01:00" "$build/shell/ov-desktop" >/dev/null 2>&1 &
scheduler=$!
main=$(window '^Orvandel$')
[[ -n $main ]] || fail "the scheduler showed no window"
sleep 1
xdotool mousemove --window "$main" 300 250 click 1
sleep 0.5
keys alt+d m
keys Insert
xdotool type --delay 60 "Focus kept"
keys Return alt+f x
ended "$scheduler" "the scheduler"
printf 'clock 2027-01-04 06:05\ndump\n' >again.txt
shown=$("$build/shell/ov-desktop" --automate again.txt)
grep -q '"text": "Focus kept (:10)"' <<<"$shown" ||
    fail "the activity typed after choosing a view from the menu was not saved"

# ---- The notebook ----
cd "$work/nb"
for n in $(seq 47); do echo "a line $n"; done >A.TXT
for n in $(seq 47); do echo "b line $n"; done >B.TXT
printf '[windows]\ndevice=PDF,pdf,%s\n' "$work/nb/cards.pdf" >"$ORVANDEL_PROFILE"
QT_QPA_PLATFORM=xcb "$build/shell/ovnb" Vn7qQz >/dev/null 2>&1 &
notebook=$!
book=$(window '^Orvandel Notebook')
[[ -n $book ]] || fail "the notebook showed no window"
sleep 1
keys alt+f t
xdotool type --delay 60 a.txt
keys Return
xdotool windowsize "$book" 640 520
sleep 1
keys alt+f t
xdotool type --delay 60 b.txt
keys Return
keys alt+f l
sleep 1
keys alt+f s alt+f x
ended "$notebook" "the notebook"

[[ -f cards.pdf ]] || fail "Print All printed nothing"
printed=$(pdftotext -layout cards.pdf - | tr -d '\f' | sed 's/^ *//; s/ *$//')
for file in a b; do
    for n in $(seq 47); do
        grep -qx "$file line $n" <<<"$printed" || fail "\"$file line $n\" was not printed"
    done
done
a_pages=$(grep -c '^A.TXT page ' <<<"$printed" || true)
b_pages=$(grep -c '^B.TXT page ' <<<"$printed" || true)
[[ $b_pages -ge 2 && $a_pages -gt $b_pages ]] ||
    fail "pages of the small window: $a_pages, of the larger one: $b_pages"
echo "passed"

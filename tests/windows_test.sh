#!/usr/bin/env bash
# Both desktop programs keep their window's size, place and maximised state in the profile,
# on an X display with a window manager (Xvfb and openbox), driven by xdotool:
# - the scheduler, moved and sized, then closed: started again it stands where it was, as
#   large; maximised from its system menu and closed, it comes back maximised;
# - a place kept for a larger screen than there is: the window comes up within the screen;
# - the notebook, sized and closed, opens at that size again.
# Exits 77 (skipped) when Xvfb, openbox, xdotool, xprop or xwininfo is missing, unless
# OV_REQUIRE_DESKTOP is set (scripts/test.sh sets it, so that CI never skips it).
#   tests/windows_test.sh BUILD_DIR
set -euo pipefail
usage="usage: $0 BUILD_DIR"
[[ ${1:-} == -h || ${1:-} == --help ]] && { echo "$usage"; exit 0; }
[[ $# -eq 1 && ${1:0:1} != - ]] || { echo "$usage" >&2; exit 2; }
build=$(realpath "$1")

source "$(dirname "$0")/support/pinned_clock.sh" "$build"
source "$(dirname "$0")/support/desktop.sh"
desktop_require xprop xwininfo
desktop_start
mkdir "$work/ov" "$work/nb"

# The scheduler on the display, its clock pinned; sets $program and $shown (its window).
scheduler() {
    FAKETIME_DONT_FAKE_MONOTONIC=1 QT_QPA_PLATFORM=xcb \
        at_time "2027-01-04 06:01:00" "$build/shell/ov-desktop" >/dev/null 2>&1 &
    program=$!
    shown=$(window '^Orvandel$')
    [[ -n $shown ]] || fail "the scheduler showed no window"
    sleep 1
}

notebook() {
    QT_QPA_PLATFORM=xcb "$build/shell/ovnb" Vn7qQz >/dev/null 2>&1 &
    program=$!
    shown=$(window '^Orvandel Notebook')
    [[ -n $shown ]] || fail "the notebook showed no window"
    sleep 1
}

# "X Y WIDTH HEIGHT" of the window's client area on the screen.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

close() {
    keys alt+f x
    ended "$program" "$1"
}

maximised() {
    xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ
}

kept() {
    sed -n "/^\\[$1\\]/,/^\\[/p" "$ORVANDEL_PROFILE" | grep -o '^Window=.*' | cut -d= -f2
}

# ---- The scheduler ----
cd "$work/ov"
printf 'clock 2027-01-04 06:00\n' >first.txt
"$build/shell/ov-desktop" --automate first.txt >/dev/null # an empty data file, saved at 6:00
rm -f "$ORVANDEL_PROFILE"

scheduler
xdotool windowsize "$shown" 700 500 windowmove "$shown" 120 90
sleep 1
read -r x y width height <<<"$(geometry "$shown")"
[[ $width -eq 700 && $height -eq 500 ]] || fail "xdotool gave the window ${width}x$height"
close "the scheduler"
[[ $(kept Orvandel) =~ ^-?[0-9]+,-?[0-9]+,700,500,0$ ]] || fail "the profile keeps \"$(kept Orvandel)\""

scheduler
[[ $(geometry "$shown") == "$x $y 700 500" ]] ||
    fail "started again at $(geometry "$shown"), not at $x $y 700 500"
# The system menu at the menu bar's left corner, then its Maximize.
xdotool mousemove --window "$shown" 6 10 click 1
sleep 1
keys x
maximised "$shown" || fail "the system menu did not maximise the window"
close "the scheduler"
[[ $(kept Orvandel) =~ ^-?[0-9]+,-?[0-9]+,700,500,1$ ]] ||
    fail "maximised, the profile keeps \"$(kept Orvandel)\""

scheduler
maximised "$shown" || fail "the window kept maximised came back normal"
close "the scheduler"

# A place on a screen larger than this one.
printf '[Orvandel]\nWindow=1500,1200,800,600,0\n' >"$ORVANDEL_PROFILE"
scheduler
read -r x y width height <<<"$(geometry "$shown")"
[[ $width -eq 800 && $height -eq 600 && $x -ge 0 && $y -ge 0 && $((x + width)) -le 1024 &&
    $((y + height)) -le 768 ]] || fail "a place beyond the screen came up at $x $y ${width}x$height"
close "the scheduler"

# ---- The notebook ----
cd "$work/nb"
notebook
xdotool windowsize "$shown" 520 460
sleep 1
read -r x y width height <<<"$(geometry "$shown")"
close "the notebook"
notebook
[[ $(geometry "$shown") == "$x $y 520 460" ]] ||
    fail "the notebook started again at $(geometry "$shown"), not at $x $y 520 460"
close "the notebook"
echo "passed"

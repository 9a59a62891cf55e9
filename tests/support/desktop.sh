# Sourced by the tests that run the desktop programs on an X display with a window manager:
# Xvfb and openbox of the test's own, a scratch folder for the programs' files, and the
# helpers that drive the programs with xdotool as a person would.
#   desktop_require TOOL...   the tools the test needs besides Xvfb, openbox and xdotool; exits
#                             77 (skipped) when one is missing, unless OV_REQUIRE_DESKTOP is set
#                             (scripts/test.sh sets it, so that CI never skips a desktop test)
#   desktop_start             the scratch folder $work (removed at the end) and the display

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

desktop_require() {
    local missing=()
    for tool in Xvfb openbox xdotool "$@"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    [[ ${#missing[@]} -eq 0 ]] && return
    echo "missing: ${missing[*]}"
    [[ -n ${OV_REQUIRE_DESKTOP:-} ]] && exit 1
    exit 77
}

desktop_start() {
    work=$(mktemp -d)
    display_pid=
    trap 'desktop_stop' EXIT
    mkdir -m 700 "$work/run" "$work/home"
    mkdir "$work/share"
    export ORVANDEL_DATA_DIR="$work/share" ORVANDEL_RUNTIME_DIR="$work/run"
    export XDG_RUNTIME_DIR="$work/run" ORVANDEL_PROFILE="$work/win.ini" HOME="$work/home"
    export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/orvandel-no-session-bus
    # Xvfb picks a free display itself and writes its number: two runs at once never meet.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    display_pid=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.1
    done
    [[ -s $work/display ]] || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$work/display")"
    openbox >/dev/null 2>&1 &
    sleep 1
}

desktop_stop() {
    [[ -n $display_pid ]] && kill "$display_pid" 2>/dev/null
    rm -rf "$work"
}

keys() {
    xdotool key --delay 120 "$@"
    sleep 1
}

# The first visible window whose title matches, waited for up to 30 seconds.
window() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -1
}

# Waits up to 20 seconds for the program to end after its Exit.
ended() {
    for _ in $(seq 200); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill "$1"
    fail "$2 did not end"
}

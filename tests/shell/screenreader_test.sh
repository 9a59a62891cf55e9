#!/usr/bin/env bash
# What a screen reader reads of the scheduler and the notebook: the programs run on a display of
# their own (Xvfb with openbox), with a session bus and an accessibility bus of their own, and
# screenreader_test.py reads them over AT-SPI while xdotool presses keys. The clock is fixed at
# Monday 4 January 2027, 9:00 (faketime's library); every file is in a scratch folder under TMPDIR.
#   tests/shell/screenreader_test.sh BUILD_DIR
set -euo pipefail
usage="usage: $0 BUILD_DIR"
[[ ${1:-} == -h || ${1:-} == --help ]] && { echo "$usage"; exit 0; }
[[ $# -eq 1 ]] || { echo "$usage" >&2; exit 2; }
build=$(realpath "$1")
source "$(dirname "$0")/../support/pinned_clock.sh" "$build"
here=$(dirname "$(realpath "$0")")

# The packages scripts/setup.sh installs. Without one the test is skipped (exit 77), unless
# OV_REQUIRE_DESKTOP is set (scripts/test.sh sets it, so that CI never skips it).
missing=()
for tool in Xvfb openbox dbus-run-session xdotool /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "missing: ${missing[*]} (scripts/setup.sh installs them)"
    [[ -n ${OV_REQUIRE_DESKTOP:-} ]] && exit 1
    exit 77
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ov-screenreader.XXXXXX")
xvfb=""
cleanup() {
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -m 700 "$scratch/home" "$scratch/run" "$scratch/tmp"
mkdir "$scratch/data"

# Xvfb picks a free display and says which; tests running at once each get their own.
# -noreset: the accessibility bus launcher connects and leaves before the programs come, and
# a server that resets when its last client leaves would refuse them meanwhile.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done
[[ -s "$scratch/display" ]] || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }

env -i PATH="$PATH" HOME="$scratch/home" TMPDIR="$scratch/tmp" DISPLAY=":$(cat "$scratch/display")" \
    XDG_RUNTIME_DIR="$scratch/run" ORVANDEL_RUNTIME_DIR="$scratch/run" \
    XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
    ORVANDEL_PROFILE="$scratch/home/win.ini" LANG=C.UTF-8 TZ=UTC \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    LSAN_OPTIONS="${LSAN_OPTIONS:-}" OV_LIBFAKETIME="$OV_LIBFAKETIME" \
    dbus-run-session -- /usr/bin/python3 "$here/screenreader_test.py" "$build/shell/ov" "$scratch"

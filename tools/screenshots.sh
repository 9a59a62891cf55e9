#!/usr/bin/env bash
# Starts the scheduler under Xvfb with the openbox window manager on the xcb platform, as on a
# desktop, and saves PNG screenshots of its main window and of the define and recurrence
# dialogs on the sample's weekly and monthly-by-weekday activities, driven by xdotool; then
# saves the clock that its minimised window draws (the window's icon on today's desktops)
# through the automation driver's snapshot:
#   tools/screenshots.sh [OUTPUT_DIR]
# Needs xvfb, openbox, xdotool and imagemagick (installed when missing); the program must be
# built.
set -euo pipefail
usage="usage: tools/screenshots.sh [OUTPUT_DIR]   (default docs/screenshots)"
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
    -*) echo "$usage" >&2; exit 2 ;;
esac
[[ $# -le 1 ]] || { echo "$usage" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/docs/screenshots}")
mkdir -p "$out"

need=()
for tool in xvfb-run:xvfb openbox:openbox xdotool:xdotool import:imagemagick; do
    command -v "${tool%%:*}" >/dev/null || need+=("${tool##*:}")
done
if [[ ${#need[@]} -gt 0 ]]; then
    as_root=()
    [[ $(id -u) -eq 0 ]] || as_root=(sudo)
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/session.sh" <<SESSION
#!/usr/bin/env bash
cd "$work"
export ORVANDEL_RUNTIME_DIR="$work/run" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb
mkdir -m 700 -p "\$ORVANDEL_RUNTIME_DIR"
openbox >/dev/null 2>&1 &
sleep 0.5
"$top/build/shell/ov-desktop" &
program=\$!
sleep 2
xdotool key Return          # the welcome message of a first run
sleep 1
window=\$(xdotool search --name '^Orvandel\$' | head -n 1)
import -window "\$window" "$out/main-window.png"

# The define dialog on an activity of the list and its recurrence: NAME, then the keys that
# select the activity from the list's first (Up) or last (Down) item.
shoot_dialogs() {
    local name=\$1 end=\$2
    shift 2
    xdotool key --delay 200 alt+d a
    sleep 0.5
    xdotool key --repeat 30 --delay 20 \$end
    [[ \$# -eq 0 ]] || xdotool key --delay 100 "\$@"
    xdotool key Return
    sleep 1
    import -window "\$(xdotool getactivewindow)" "$out/define-\$name.png"
    xdotool key alt+r
    sleep 1
    import -window "\$(xdotool getactivewindow)" "$out/recurrence-\$name.png"
    xdotool key Escape
    sleep 0.5
    xdotool key Escape
    sleep 0.5
}
shoot_dialogs weekly Down Up          # "Water the plants": Wednesdays and Saturdays
shoot_dialogs monthly-by-weekday Up  # "Book club": the second Thursday
kill \$program
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh"

printf 'answer ok\nkey Esc\nsnapshot %s\n' "$out/minimised-clock.png" >"$work/clock.script"
(cd "$work" && ORVANDEL_RUNTIME_DIR="$work/run" "$top/build/shell/ov-desktop" --automate clock.script >/dev/null)
echo "Screenshots in $out"

#!/usr/bin/env bash
# Starts the scheduler under Xvfb on the xcb platform, as on a desktop, and saves a PNG
# screenshot of its main window and of the notebook it starts from its menu, with a few pages
# typed in; then saves the clock that its minimised window draws (the window's icon on today's
# desktops) through the automation driver's snapshot:
#   tools/screenshots.sh [OUTPUT_DIR]
# Needs xvfb, openbox, xdotool and imagemagick (installed when missing); the programs must be
# built.
set -euo pipefail
if [[ "${1:-}" == "--help" || "${1:-}" == "-h" ]]; then
    sed -n '2,/^set/p' "$0" | sed '$d; s/^# \{0,1\}//'
    exit 0
fi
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
openbox >/dev/null 2>&1 &   # a window manager, for the focus to follow the dialogs
sleep 0.5
"$top/build/shell/ov-desktop" &
program=\$!
sleep 2
xdotool key Return          # the welcome message of a first run
sleep 1
window=\$(xdotool search --name '^Orvandel\$' | head -n 1)
import -window "\$window" "$out/main-window.png"
xdotool key alt+n           # the Notebook command
sleep 2
notebook=\$(xdotool search --name '^Orvandel Notebook' | head -n 1)
# Pages as a person makes them: Title (F6) names the first, Add (F7) asks for each new one's.
page() { xdotool key --delay 100 "\$1"; sleep 0.5; xdotool type --delay 20 "\$2"; xdotool key Return; sleep 0.5; }
lines() { for line in "\$@"; do xdotool type --delay 20 "\$line"; xdotool key Return; done; }
page F6 Birthdays;    lines "Anna - 3 March" "Ben - 17 June"
page F7 "Car service"; lines "Garage Lindqvist" "Oil change every 15000 km." "Next: before the trip in May."
page F7 Dentist;      lines "Dr. Moreau, 555-0142"
page F7 Groceries
page F7 "Reading list"
xdotool key ctrl+c          # to the page whose title begins with C
sleep 1
import -window "\$notebook" "$out/notebook.png"
kill \$(xdotool getwindowpid "\$notebook") \$program
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh"

printf 'answer ok\nkey Esc\nsnapshot %s\n' "$out/minimised-clock.png" >"$work/clock.script"
(cd "$work" && ORVANDEL_RUNTIME_DIR="$work/run" "$top/build/shell/ov-desktop" --automate clock.script >/dev/null)
echo "Screenshots in $out"

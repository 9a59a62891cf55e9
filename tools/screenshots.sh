#!/usr/bin/env bash
# Starts the scheduler under Xvfb on the xcb platform, as on a desktop, and saves a PNG
# screenshot of its main window; then saves the clock that its minimised window draws (the
# window's icon on today's desktops) through the automation driver's snapshot, and the two
# pages that F12 prints, rendered from the PDF they were printed to:
#   tools/screenshots.sh [OUTPUT_DIR]
# Needs xvfb, xdotool, imagemagick and poppler-utils (installed when missing); the program
# must be built.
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
for tool in xvfb-run:xvfb xdotool:xdotool import:imagemagick pdftoppm:poppler-utils; do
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
"$top/build/shell/ov-desktop" &
program=\$!
sleep 2
xdotool key Return          # the welcome message of a first run
sleep 1
window=\$(xdotool search --name '^Orvandel\$' | head -n 1)
import -window "\$window" "$out/main-window.png"
kill \$program
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh"

printf 'answer ok\nkey Esc\nsnapshot %s\n' "$out/minimised-clock.png" >"$work/clock.script"
(cd "$work" && ORVANDEL_RUNTIME_DIR="$work/run" "$top/build/shell/ov-desktop" --automate clock.script >/dev/null)

printf '[windows]\ndevice=PDF,pdf,%s\n' "$work/printed.pdf" >"$work/win.ini"
printf 'key F12\n' >"$work/print.script"
(cd "$work" && ORVANDEL_PROFILE="$work/win.ini" ORVANDEL_RUNTIME_DIR="$work/run" \
    "$top/build/shell/ov-desktop" --automate print.script >/dev/null)
pdftoppm -r 90 -png "$work/printed.pdf" "$work/printed"
cp "$work/printed-1.png" "$out/printed-page-1.png"
cp "$work/printed-2.png" "$out/printed-page-2.png"
echo "Screenshots in $out"

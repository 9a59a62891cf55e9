#!/usr/bin/env bash
# Takes the README's and docs' screenshots of the scheduler as a desktop shows it: under Xvfb
# with the openbox window manager, on the xcb platform, each window with its frame; the views
# of the sample week, the calendar, a maximised window, the Help menu, the dialogs (among them the define and
# recurrence dialogs on the sample's weekly and monthly-by-weekday activities); then the clock
# that the minimised window draws (the window's icon on today's desktops), through the
# automation driver's snapshot, and the two pages that F12 prints, rendered from the PDF they
# were printed to. The notebook, started from the scheduler's menu, gets a few pages typed in
# and its screenshot too, with its AutoDial dialog, then a picture that another program (xclip)
# put on the desktop's clipboard, pasted over a page's text; its pages printed as cards are
# rendered from their PDF.
#   tools/screenshots.sh [OUTPUT_DIR]
# Needs xvfb, openbox, xdotool, imagemagick, poppler-utils and xclip (installed when missing);
# the program must be built in build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: tools/screenshots.sh [OUTPUT_DIR]   (default docs/screenshots)"
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
    -*) echo "$usage" >&2; exit 2 ;;
esac
[[ $# -le 1 ]] || { echo "$usage" >&2; exit 2; }
out=$(realpath -m "${1:-$top/docs/screenshots}")
mkdir -p "$out"

"$top/scripts/install-missing.sh" xvfb-run:xvfb openbox xdotool import:imagemagick \
    pdftoppm:poppler-utils xclip

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/session.sh" <<SESSION
#!/usr/bin/env bash
set -u
cd "$work"
export ORVANDEL_RUNTIME_DIR="$work/run" XDG_RUNTIME_DIR="$work/run" HOME="$work" QT_QPA_PLATFORM=xcb
mkdir -m 700 -p "\$ORVANDEL_RUNTIME_DIR"
openbox >/dev/null 2>&1 &
sleep 1
"$top/build/shell/ov-desktop" &
program=\$!
sleep 2
keys() { xdotool key --delay 100 "\$@"; sleep 1; }
# The focused window with its frame: the main window, or the dialog in front of it.
shot() { import -frame -window "\$(xdotool getactivewindow)" "$out/\$1.png"; }
keys Return                       # the welcome message of a first run
shot main-window
keys alt+d m alt+d 3              # Schedules, Multiple schedules, three of them
shot multiple-schedules
keys alt+d a                      # Schedules, Activities list
shot activities-list
keys alt+d w                      # Schedules, Week at a Glance...
shot week-dialog
keys Return
shot week-at-a-glance
keys alt+d s                      # Schedules, Single schedule
shot single-schedule
keys alt+c                        # Calendar, at the top right beside the schedule
import -window root -crop 800x470+0+0 +repage "$out/calendar.png"
keys alt+F4                       # the window manager closes the calendar
keys alt+f b                      # File, About Orvandel...
shot about-box
keys Return
keys F9                           # a date the field cannot read: it says what it takes
xdotool type --delay 20 "next monday"
keys Return
shot goto-date-refused
keys Escape
keys Insert Tab Tab Tab           # a new activity's begin time
xdotool type --delay 20 "25pm"
keys Tab
shot define-refused
keys Escape
keys alt+f u                      # File, Printer Setup...
shot printer-setup
keys Escape
keys alt+e                        # the Edit menu with Undo and Redo
import -window root -crop 800x400+0+0 +repage "$out/edit-menu.png"
keys Escape
keys alt+h                        # the Help menu, open over the window
import -window root -crop 800x300+0+0 +repage "$out/help-menu.png"
keys Escape
# The define dialog on an activity of the list and its recurrence: NAME, then the keys that
# select the activity from the list's first (Up) or last (Down) item.
define_and_recurrence() {
    local name=\$1 end=\$2
    shift 2
    keys alt+d a                  # Schedules, Activities list
    xdotool key --repeat 30 --delay 20 \$end
    [[ \$# -eq 0 ]] || keys "\$@"
    keys Return                   # Refine
    shot define-\$name
    keys alt+r                    # Recurring...
    shot recurrence-\$name
    keys Escape Escape
}
define_and_recurrence weekly Down Up         # "Water the plants": Wednesdays and Saturdays
define_and_recurrence monthly-by-weekday Up  # "Book club": the second Thursday
keys alt+d s Home                 # Schedules, Single schedule; today
keys alt+n                        # Notebook
# Pages as a person makes them: Title (F6) names the first, Add (F7) asks for each new one's.
page() { keys "\$1"; xdotool type --delay 20 "\$2"; keys Return; }
lines() { for line in "\$@"; do xdotool type --delay 20 "\$line"; xdotool key Return; done; }
page F6 Birthdays; lines "Anna - 3 March" "Ben - 17 June"
page F7 "Car service"; lines "Garage Lindqvist" "Oil change every 15000 km." "Next: before the trip in May."
page F7 Dentist; lines "Dr. Moreau 555-0142"
page F7 Groceries
page F7 "Reading list"
keys ctrl+c                       # to the page whose title begins with C
shot notebook
keys ctrl+d F5                    # to Dentist, AutoDial
shot autodial-dialog
keys Escape
keys ctrl+c                       # back to the car's page
# A drawing of a car from another program's clipboard, pasted in picture mode and moved.
/usr/bin/convert -size 96x44 xc:white -fill none -stroke black -strokewidth 3 \
    -draw "roundrectangle 4,14 91,32 6,6" -draw "polyline 22,14 32,3 62,3 74,14" \
    -fill black -draw "circle 24,34 24,42" -draw "circle 72,34 72,42" car.png
xclip -selection clipboard -t image/png -i car.png
keys alt+e e                      # Edit, Picture
keys shift+Insert
keys Right Right Right Right Right Down
shot notebook-picture
# The notebook's Help menu, on a window wide enough for its whole menu bar.
xdotool windowsize "\$(xdotool getactivewindow)" 560 360
sleep 1
keys alt+h
import -window root -crop 800x400+0+0 +repage "$out/notebook-help-menu.png"
keys Escape
kill \$(xdotool getwindowpid "\$(xdotool getactivewindow)")
sleep 1
# The system menu at the menu bar's left corner, wherever the window stands now.
xdotool mousemove --window "\$(xdotool search --onlyvisible --name '^Orvandel\$' | head -1)" 11 11 click 1
sleep 1
keys x                            # Maximize
import -window root "$out/maximised-window.png"
kill \$program
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 800x600x24" "$work/session.sh"

printf 'answer ok\nkey Esc\nsnapshot %s\n' "$out/minimised-clock.png" >"$work/clock.script"
(cd "$work" && ORVANDEL_RUNTIME_DIR="$work/run" "$top/build/shell/ov-desktop" --automate clock.script >/dev/null)

printf '[windows]\ndevice=PDF,pdf,%s\n' "$work/printed.pdf" >"$work/win.ini"
printf 'key F12\n' >"$work/print.script"
(cd "$work" && ORVANDEL_PROFILE="$work/win.ini" ORVANDEL_RUNTIME_DIR="$work/run" \
    "$top/build/shell/ov-desktop" --automate print.script >/dev/null)
pdftoppm -r 90 -png "$work/printed.pdf" "$work/printed"
cp "$work/printed-1.png" "$out/printed-page-1.png"
cp "$work/printed-2.png" "$out/printed-page-2.png"

printf '[windows]\ndevice=PDF,pdf,%s\n' "$work/cards.pdf" >"$work/cards.ini"
cat >"$work/cards.script" <<'CARDS'
key F6
type Birthdays
click 1
type Anna - 3 March
key Enter
type Ben - 17 June
key F7
type Car service
click 1
type Garage Lindqvist
key Enter
type Oil change every 15000 km. Next: before the trip in May.
key F7
type Dentist
click 1
type Dr. Moreau 555-0142
command 106
answer no
CARDS
mkdir -p "$work/cards"
(cd "$work/cards" && ORVANDEL_PROFILE="$work/cards.ini" ORVANDEL_RUNTIME_DIR="$work/run" \
    "$top/build/shell/ovnb" --automate ../cards.script "$(grep -o '"[^"]*"' \
    "$top/foundation/starttoken.h" | tr -d '"')" >/dev/null)
pdftoppm -r 90 -f 1 -l 1 -png "$work/cards.pdf" "$work/cards"
cp "$work/cards-1.png" "$out/printed-cards.png"
echo "Screenshots in $out"

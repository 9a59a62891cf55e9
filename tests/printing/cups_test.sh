#!/usr/bin/env bash
# Printing to a printer queue chosen in Printer Setup, through a real CUPS: a cupsd of the test's
# own (its configuration, spool and socket in a scratch folder, CUPS_SERVER naming the socket)
# with one queue that prints PDF into a file. The scheduler's Printer Setup lists the queue
# beside "PDF file"; chosen, it is the profile's device entry, and F12 prints the day there; the
# notebook, which prints to the same entry, prints its page there too.
# Exits 77 (skipped) when cupsd, lpadmin, lpstat or pdftotext is missing, unless
# OV_REQUIRE_DESKTOP is set (scripts/test.sh sets it, so that CI never skips it).
#   tests/printing/cups_test.sh BUILD_DIR
set -euo pipefail
usage="usage: $0 BUILD_DIR"
[[ ${1:-} == -h || ${1:-} == --help ]] && { echo "$usage"; exit 0; }
[[ $# -eq 1 && ${1:0:1} != - ]] || { echo "$usage" >&2; exit 2; }
build=$(realpath "$1")

export PATH="$PATH:/usr/sbin"
missing=()
for tool in cupsd lpadmin lpstat pdftotext; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "missing: ${missing[*]}"
    [[ -n ${OV_REQUIRE_DESKTOP:-} ]] && exit 1
    exit 77
fi
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
[[ -f $ppd ]] || { echo "missing: $ppd (cups-filters)"; [[ -n ${OV_REQUIRE_DESKTOP:-} ]] && exit 1; exit 77; }

work=$(mktemp -d)
cups_pid=
cleanup() {
    if [[ -n $cups_pid ]]; then
        kill "$cups_pid" 2>/dev/null || true
        wait "$cups_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*" >&2
    [[ -f $work/cups/log/error_log ]] && grep -E '^E ' "$work/cups/log/error_log" | tail -5 >&2
    exit 1
}

# The daemon may run its filters as another user (lp, when it runs as root): its folders are
# open to it, and so must be every folder above them.
if [[ $(id -u) -eq 0 ]]; then
    for folder in $(dirname "$work") $(cd "$(dirname "$work")" && pwd -P); do
        while [[ $folder != / ]]; do
            [[ $(( 0$(stat -c %a "$folder") & 1 )) -eq 1 ]] ||
                fail "cupsd's filters run as lp and cannot pass $folder (TMPDIR): chmod o+x it"
            folder=$(dirname "$folder")
        done
    done
fi
cups=$work/cups
mkdir -p "$cups"/{spool,cache,state,tmp,log,out} "$work/ov" "$work/nb" "$work/run"
chmod 755 "$work" "$cups"
chmod 777 "$cups/out" "$cups/tmp" "$cups/log"
cat >"$cups/cups-files.conf" <<CONF
ServerRoot $cups
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
TempDir $cups/tmp
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
Printcap $cups/printcap
FileDevice Yes
ServerBin /usr/lib/cups
DataDir /usr/share/cups
CONF
cat >"$cups/cupsd.conf" <<CONF
Listen $cups/cups.sock
LogLevel warn
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cupsd -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" &
cups_pid=$!
export CUPS_SERVER=$cups/cups.sock
for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.1
done
lpstat -r | grep -q "is running" || fail "cupsd did not start"
lpadmin -p Orvandel_Test -E -v "file://$cups/out/printed.pdf" -P "$ppd" 2>/dev/null

export ORVANDEL_PROFILE="$work/win.ini" ORVANDEL_RUNTIME_DIR="$work/run" XDG_RUNTIME_DIR="$work/run"
export HOME="$work"
chmod 700 "$work/run"

# Waits up to 30 seconds for the queue to have printed every job, then for its file.
printed() {
    for _ in $(seq 300); do
        [[ -z $(lpstat -o Orvandel_Test 2>/dev/null) && -s $cups/out/printed.pdf ]] && break
        sleep 0.1
    done
    [[ -s $cups/out/printed.pdf ]] || fail "the queue printed nothing"
    pdftotext -layout "$cups/out/printed.pdf" - 2>/dev/null
}

# ---- The scheduler: the queue chosen, then the day printed ----
cd "$work/ov"
cat >setup.txt <<'SCRIPT'
clock 2027-01-04 09:00
command PrinterSetup
dump
select 20 1
click 1
key F12
answer no
SCRIPT
shown=$("$build/shell/ov-desktop" --automate setup.txt)
grep -q '"items": \["PDF file", "Orvandel_Test"\]' <<<"$shown" ||
    fail "Printer Setup does not list the queue: $(grep '"dialog"' <<<"$shown")"
grep -qx 'device=Orvandel_Test,cups,' "$ORVANDEL_PROFILE" ||
    fail "the profile keeps: $(grep device "$ORVANDEL_PROFILE")"
text=$(printed)
grep -q "Monday 4 January 2027" <<<"$text" || fail "the printed day reads: $text"

# ---- The notebook prints its page to the same entry ----
rm -f "$cups/out/printed.pdf"
cd "$work/nb"
printf 'key F6\ntype Postcard\nclick 1\ntype Sent from the queue.\ncommand PrintOne\n' >print.txt
"$build/shell/ovnb" --automate print.txt Vn7qQz >/dev/null
text=$(printed)
grep -q "Postcard" <<<"$text" && grep -q "Sent from the queue." <<<"$text" ||
    fail "the notebook's card reads: $text"
echo "passed"

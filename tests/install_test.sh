#!/usr/bin/env bash
# What `cmake --install` puts under a prefix, and nothing else: both programs' files, the
# sample data file, the desktop entry with its icon, the manual pages and the user's manual made
# from them. The installed scheduler finds its sample data; the manual pages and the desktop
# entry read cleanly, and the user's manual has the sections the programs' Help opens.
#   tests/install_test.sh BUILD_DIR
set -euo pipefail
usage="usage: $0 BUILD_DIR"
[[ ${1:-} == -h || ${1:-} == --help ]] && { echo "$usage"; exit 0; }
[[ $# -eq 1 ]] || { echo "$usage" >&2; exit 2; }
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null

expected=(
    usr/bin/orvandel-start
    usr/bin/ov
    usr/bin/ov-desktop
    usr/bin/ov-exchange
    usr/bin/ovnb
    usr/share/applications/orvandel.desktop
    usr/share/icons/hicolor/scalable/apps/orvandel.svg
    usr/share/man/man1/orvandel-start.1
    usr/share/man/man1/ov-desktop.1
    usr/share/man/man1/ov-exchange.1
    usr/share/man/man1/ov.1
    usr/share/man/man1/ovnb.1
    usr/share/orvandel/SAMPLE.PAK
    usr/share/orvandel/manual/ov-keys.html
    usr/share/orvandel/manual/ov.html
    usr/share/orvandel/manual/ovnb-keys.html
    usr/share/orvandel/manual/ovnb.html
)
installed=$(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [[ "$installed" != "$wanted" ]]; then
    echo "installed files differ from the expected ones:"
    diff <(echo "$wanted") <(echo "$installed") || true
    exit 1
fi

[[ $("$prefix/usr/bin/ov" --version) == "ov (Orvandel) 2.0" ]]
[[ $("$prefix/usr/bin/ovnb" --version) == "ovnb (Orvandel) 2.0" ]]
# The agenda of a Monday morning, whatever the day and hour of the run: the sample week is
# moved to the week of the clock.
source "$(dirname "$0")/support/pinned_clock.sh" "$build"
mkdir "$prefix/home"
agenda=$(cd "$prefix/home" && ORVANDEL_RUNTIME_DIR="$prefix/home" \
    at_time '2026-07-20 08:00:00' "$prefix/usr/bin/ov" --agenda 2>/dev/null)
grep -qx "Monday 7/20/26 \* 4 events occupying 3:45 (1:15 free) 75% full" <<<"$agenda" ||
    { echo "the installed agenda found no sample:"; echo "$agenda"; exit 1; }

# The project's machines have both checkers (scripts/setup.sh); a packager's may lack them.
if command -v groff >/dev/null; then
    for page in "$prefix"/usr/share/man/man1/*.1; do
        warnings=$(groff -man -ww -z -Tutf8 -I "$prefix/usr/share/man" "$page" 2>&1)
        [[ -z "$warnings" ]] || { echo "$page: $warnings"; exit 1; }
    done
fi
# The keys pages lead to sections that are there; each page leads to the other program's.
manual=$prefix/usr/share/orvandel/manual
for program in ov ovnb; do
    grep -q "url=$program.html#Keys" "$manual/$program-keys.html"
    grep -q 'id="Keys"' "$manual/$program.html"
done
grep -q 'href="ovnb.html"' "$manual/ov.html"
grep -q 'href="ov.html"' "$manual/ovnb.html"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/usr/share/applications/orvandel.desktop"
fi

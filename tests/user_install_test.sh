#!/usr/bin/env bash
# scripts/user-install.sh in a scratch home under TMPDIR (with a blank in its path): it installs
# what `cmake --install` installs under ~/.local, with a desktop entry that starts the installed
# scheduler whatever the PATH; it refuses to replace a file of the user's; uninstalling removes
# exactly what it installed and leaves the data directory and the user's other files.
#   tests/user_install_test.sh BUILD_DIR
set -euo pipefail
usage="usage: $0 BUILD_DIR"
[[ ${1:-} == -h || ${1:-} == --help ]] && { echo "$usage"; exit 0; }
[[ $# -eq 1 ]] || { echo "$usage" >&2; exit 2; }
build=$(realpath "$1")
installer=$(dirname "$(realpath "$0")")/../scripts/user-install.sh
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ov-user-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

files_under() { (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort); }
dirs_under() { (cd "$1" && find . -mindepth 1 -type d -printf '%P\n' | LC_ALL=C sort); }

cmake --install "$build" --prefix "$scratch/packaged" >/dev/null
packaged=$(files_under "$scratch/packaged")

home="$scratch/a home"
mkdir -p "$home/.local/share/orvandel" "$home/.local/bin" "$home/.local/share/applications"
echo "the user's schedule" >"$home/.local/share/orvandel/TIMEDATA.PAK"
echo "the user's own program" >"$home/.local/bin/mine"
echo "another program's entry" >"$home/.local/share/applications/other.desktop"
user_files=$(files_under "$home")
user_dirs=$(dirs_under "$home")
run() { env -i PATH=/usr/bin:/bin HOME="$home" TMPDIR="$scratch" "$@"; }

run "$installer" install "$build" >/dev/null
installed=$(comm -13 <(echo "$user_files") <(files_under "$home"))
wanted=$(sed 's|^|.local/|' <<<"$packaged"; echo .local/share/orvandel/.installed-files)
[[ "$installed" == "$(LC_ALL=C sort <<<"$wanted")" ]] ||
    fail "installed files differ:"$'\n'"$(diff <(echo "$wanted" | LC_ALL=C sort) <(echo "$installed"))"

# The menu's entry starts the installed scheduler by its full path, the blank quoted.
entry="$home/.local/share/applications/orvandel.desktop"
grep -qxF "Exec=\"$home/.local/bin/orvandel-start\"" "$entry" || fail "Exec: $(grep ^Exec= "$entry")"
desktop-file-validate "$entry"
[[ $(run "$home/.local/bin/orvandel-start" --version) == "ov (Orvandel) 2.0" ]] ||
    fail "orvandel-start does not start the ov beside it"

# Installing again replaces what the first install put there; the user's own file of a
# program's name stops an install.
record=$(cat "$home/.local/share/orvandel/.installed-files")
run "$installer" install "$build" >/dev/null
[[ $(cat "$home/.local/share/orvandel/.installed-files") == "$record" ]] || fail "reinstalled list"
home2="$scratch/other home"
mkdir -p "$home2/.local/bin"
echo "the user's own ov" >"$home2/.local/bin/ov"
if env -i PATH=/usr/bin:/bin HOME="$home2" TMPDIR="$scratch" "$installer" install "$build" \
    >"$scratch/refusal" 2>&1; then
    fail "installed over the user's own ~/.local/bin/ov"
fi
grep -qF "~/.local/bin/ov" "$scratch/refusal" || fail "the refusal does not name the file"
[[ $(files_under "$home2") == ".local/bin/ov" ]] || fail "a refused install left files"

# Uninstalling leaves what the user had, the data directory included, and nothing else.
run "$installer" uninstall >/dev/null
[[ $(files_under "$home") == "$user_files" ]] ||
    fail "files after uninstall:"$'\n'"$(diff <(echo "$user_files") <(files_under "$home"))"
[[ $(dirs_under "$home") == "$user_dirs" ]] ||
    fail "directories after uninstall:"$'\n'"$(diff <(echo "$user_dirs") <(dirs_under "$home"))"
[[ $(run "$installer" uninstall) == "Orvandel is not installed under ~/.local." ]]

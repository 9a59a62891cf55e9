#!/usr/bin/env bash
# Installs the built programs for the user alone, under ~/.local, as `cmake --install` would under
# a prefix: the programs in ~/.local/bin, the desktop entry and its icon (so that the scheduler is
# in the desktop's menu), the manual pages and the user's manual. Uninstalling takes exactly that
# away again, by the list the install kept; the data directory and what is in it stay.
#   scripts/user-install.sh install BUILD_DIR
#   scripts/user-install.sh uninstall
# A file the install would replace that an earlier install did not put there is left alone: the
# install refuses and names it.
set -euo pipefail
usage="usage: $0 install BUILD_DIR | uninstall"
[[ ${1:-} == -h || ${1:-} == --help ]] && { echo "$usage"; exit 0; }

prefix=$HOME/.local
shown_prefix="~/.local"
# The list of what was installed: a path under the prefix a line, "file PATH" or "dir PATH" for
# a directory the install made.
record=$prefix/share/orvandel/.installed-files
data=${XDG_DATA_HOME:-$HOME/.local/share}/orvandel

# The argument of a desktop entry's Exec key: quoted, with the characters the quoting reserves
# escaped, and those escapes escaped again as the key's string value wants.
exec_argument() {
    local path=$1
    path=${path//\\/\\\\\\\\}
    path=${path//\"/\\\\\"}
    path=${path//\$/\\\\\$}
    path=${path//\`/\\\\\`}
    path=${path//%/%%}
    printf '"%s"' "$path"
}

recorded() {  # KIND: the paths of that kind in the record
    [[ -f "$record" ]] || return 0
    local kind path
    while IFS=' ' read -r kind path; do
        if [[ $kind == "$1" && -n $path && $path != /* && /$path/ != */../* ]]; then echo "$path"; fi
    done <"$record"
}

refresh_icon_cache() {
    local icons=$prefix/share/icons/hicolor
    if [[ -f "$icons/icon-theme.cache" ]] && command -v gtk-update-icon-cache >/dev/null; then
        gtk-update-icon-cache -q -t "$icons" || true
    fi
}

# Removes the directories the install made, deepest first, where they are empty now.
remove_made_directories() {
    local directory
    while IFS= read -r directory; do
        if [[ "$prefix/$directory" -ef "$data" ]]; then continue; fi
        rmdir "$prefix/$directory" 2>/dev/null || true
    done < <(awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-)
}

install_programs() {
    local build=$1
    [[ -f "$build/cmake_install.cmake" ]] || { echo "$build is not a build tree" >&2; exit 2; }
    stage=$(mktemp -d "${TMPDIR:-/tmp}/orvandel-install.XXXXXX")
    trap 'rm -rf "$stage"' EXIT
    cmake --install "$build" --prefix "$stage" --strip >/dev/null

    local files=() file
    while IFS= read -r file; do files+=("$file"); done < <(cd "$stage" && find . -type f -printf '%P\n' | LC_ALL=C sort)
    local earlier
    earlier=$(recorded file)

    local foreign=()
    for file in "${files[@]}"; do
        if [[ -e "$prefix/$file" || -L "$prefix/$file" ]] && ! grep -qxF -- "$file" <<<"$earlier"; then
            foreign+=("$shown_prefix/$file")
        fi
    done
    if [[ ${#foreign[@]} -gt 0 ]]; then
        echo "Not installed: these files are not from an earlier install of Orvandel; move them away first:" >&2
        printf '  %s\n' "${foreign[@]}" >&2
        exit 1
    fi

    # The desktop starts the entry's program by its full path: ~/.local/bin may not be on the
    # PATH of the session that is running.
    local entry=$stage/share/applications/orvandel.desktop line
    while IFS= read -r line; do
        if [[ $line == Exec=* ]]; then line="Exec=$(exec_argument "$prefix/bin/orvandel-start")"; fi
        printf '%s\n' "$line"
    done <"$entry" >"$entry.new"
    mv "$entry.new" "$entry"

    local made=() directory
    while IFS= read -r directory; do made+=("$directory"); done < <(recorded dir)
    for file in "${files[@]}"; do
        directory=$(dirname "$file")
        local missing=()
        while [[ $directory != . && ! -d "$prefix/$directory" ]]; do
            missing+=("$directory")
            directory=$(dirname "$directory")
        done
        made+=("${missing[@]}")
        mkdir -p "$prefix/$(dirname "$file")"
        # A new file renamed into place: a program that is running keeps its old file.
        cp --preserve=mode,timestamps "$stage/$file" "$prefix/$file.new-$$"
        mv -f "$prefix/$file.new-$$" "$prefix/$file"
    done
    # What an earlier install had and this one does not.
    while IFS= read -r file; do
        if [[ -n $file ]] && ! printf '%s\n' "${files[@]}" | grep -qxF -- "$file"; then
            rm -f "$prefix/$file"
        fi
    done <<<"$earlier"

    {
        printf 'file %s\n' "${files[@]}"
        if [[ ${#made[@]} -gt 0 ]]; then printf 'dir %s\n' "${made[@]}" | LC_ALL=C sort -u; fi
    } >"$record.new"
    mv "$record.new" "$record"
    refresh_icon_cache
    echo "Installed Orvandel under $shown_prefix: the scheduler is in the desktop's menu (Office),"
    echo "and $shown_prefix/bin/orvandel-start starts it. scripts/ov.sh --uninstall removes it again."
}

uninstall_programs() {
    if [[ ! -f "$record" ]]; then
        echo "Orvandel is not installed under $shown_prefix."
        return 0
    fi
    local file
    while IFS= read -r file; do
        if [[ -f "$prefix/$file" || -L "$prefix/$file" ]]; then rm -f "$prefix/$file"; fi
    done < <(recorded file)
    local made
    made=$(recorded dir)
    rm -f "$record"
    if [[ -n $made ]]; then remove_made_directories <<<"$made"; fi
    refresh_icon_cache
    echo "Removed Orvandel from $shown_prefix; your data in $data stays."
}

case ${1:-} in
    install)
        [[ $# -eq 2 ]] || { echo "$usage" >&2; exit 2; }
        install_programs "$2"
        ;;
    uninstall)
        [[ $# -eq 1 ]] || { echo "$usage" >&2; exit 2; }
        uninstall_programs
        ;;
    *)
        echo "$usage" >&2
        exit 2
        ;;
esac

#!/usr/bin/env bash
# Installs the Debian package of each command that is not on the PATH, for the tools that need
# programs the build does not (peers to compare with, screenshot helpers). Runs apt-get as
# root directly, otherwise with sudo; quiet when everything is there.
#   scripts/install-missing.sh COMMAND[:PACKAGE]...   (PACKAGE is COMMAND unless given)
set -euo pipefail
usage="usage: scripts/install-missing.sh COMMAND[:PACKAGE]..."
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
    -* | "") echo "$usage" >&2; exit 2 ;;
esac
missing=()
for wanted in "$@"; do
    command -v "${wanted%%:*}" >/dev/null || missing+=("${wanted##*:}")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the scheduler in the user's data
# directory ($XDG_DATA_HOME/orvandel), where it keeps TIMEDATA.PAK and its backup.
#   scripts/ov.sh [OPTION...]     the options go to the scheduler
#   scripts/ov.sh --install       builds, then installs the programs for this user under ~/.local
#   scripts/ov.sh --uninstall     removes what --install installed; the data directory stays
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
    -h | --help)
        echo "usage: scripts/ov.sh [OPTION...] | --install | --uninstall"
        echo 'Builds the programs and starts the scheduler in its data directory, $XDG_DATA_HOME/orvandel'
        echo "(normally ~/.local/share/orvandel); the options go to the scheduler (build/shell/ov --help lists them)."
        exit 0
        ;;
esac
if [[ ${1:-} == --uninstall ]]; then
    exec "$top/scripts/user-install.sh" uninstall
fi
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build"
if [[ ${1:-} == --install ]]; then
    exec "$top/scripts/user-install.sh" install "$top/build"
fi

program="$top/build/shell/ov"
if [[ ! -x "$program" ]]; then
    echo "The scheduler's desktop program is not built yet; the test suite runs with scripts/test.sh."
    exit 0
fi
data="${XDG_DATA_HOME:-$HOME/.local/share}/orvandel"
mkdir -p "$data"
cd "$data"
exec "$program" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the scheduler in the user's data
# directory ($XDG_DATA_HOME/orvandel), where it keeps TIMEDATA.PAK and its backup.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build"

program="$top/build/shell/ov"
if [[ ! -x "$program" ]]; then
    echo "The scheduler's desktop program is not built yet; the test suite runs with scripts/test.sh."
    exit 0
fi
data="${XDG_DATA_HOME:-$HOME/.local/share}/orvandel"
mkdir -p "$data"
cd "$data"
exec "$program" "$@"

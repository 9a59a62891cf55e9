#!/usr/bin/env bash
# The files of a folder (shell/ or notebook/) form layers: no file includes, directly or through
# others, a header of a file that includes its own. Fails with the loop when one does.
#   tests/shell/include_cycles_test.sh SOURCE_DIR FOLDER
set -euo pipefail
usage="usage: include_cycles_test.sh SOURCE_DIR FOLDER"
[[ ${1:-} == -h || ${1:-} == --help ]] && { echo "$usage"; exit 0; }
[[ $# -eq 2 ]] || { echo "$usage" >&2; exit 2; }
folder=$2
cd "$1/$folder"
edges=$(for file in *.h *.cpp; do
    module=${file%.*}
    sed -n "s|^#include \"$folder/\\([a-z_]*\\)\\.h\".*|\\1|p" "$file" |
        while read -r included; do
            [[ "$included" == "$module" ]] || echo "$module $included"
        done
done)
tsort <<<"$edges" >/dev/null

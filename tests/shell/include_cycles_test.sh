#!/usr/bin/env bash
# The files of shell/ form layers: no file includes, directly or through others, a header of a
# file that includes its own. Fails with the loop when one does.
#   tests/shell/include_cycles_test.sh SOURCE_DIR
set -euo pipefail
cd "${1:?usage: include_cycles_test.sh SOURCE_DIR}/shell"
edges=$(for file in *.h *.cpp; do
    module=${file%.*}
    sed -n 's|^#include "shell/\([a-z_]*\)\.h".*|\1|p' "$file" |
        while read -r included; do
            [[ "$included" == "$module" ]] || echo "$module $included"
        done
done)
tsort <<<"$edges" >/dev/null

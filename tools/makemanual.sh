#!/usr/bin/env bash
# Makes the user's manual, which the programs' Help menu opens in the desktop's browser, from the
# manual pages, so that the two always say the same: for each page NAME.1 an HTML page NAME.html
# with its contents at the top, and NAME-keys.html, which leads to its Keys section (a page of its
# own, since the desktop's opener may drop the #Keys of a file's address). A page's mention of
# another one given ("ovnb(1)") leads to it.
#   tools/makemanual.sh OUTDIR PAGE.1...
set -euo pipefail
usage="usage: $0 OUTDIR PAGE.1..."
[[ ${1:-} == -h || ${1:-} == --help ]] && { echo "$usage"; exit 0; }
[[ $# -ge 2 && $1 != -* ]] || { echo "$usage" >&2; exit 2; }
out=$1
shift
mkdir -p "$out"

style='body { font-family: sans-serif; line-height: 1.45; max-width: 48em; margin: 1em auto;
       padding: 0 1em; }
table.head, table.foot { width: 100%; color: #555; }
td.head-rtitle, td.foot-os { text-align: right; }
td.head-vol { text-align: center; }
nav { border: 1px solid #ccc; padding: 0 1em; margin: 1em 0; }
nav ul ul { margin: 0; }
h1, h2 { font-size: 1.1em; }
dt { margin-top: 0.5em; }
a.permalink { color: inherit; text-decoration: none; }'

links=()
for page in "$@"; do
    name=$(basename "$page" .1)
    links+=(-e "s|<b>$name</b>(1)|<a href=\"$name.html\"><b>$name</b>(1)</a>|g")
done

for page in "$@"; do
    name=$(basename "$page" .1)
    # The summary of the page's NAME section: "ov \- the Orvandel day scheduler".
    title=$(sed -n '/^\.SH NAME/{n;s/\\-/-/;p;q;}' "$page")
    [[ -n "$title" ]] || { echo "$page: no NAME section" >&2; exit 1; }
    body=$(mandoc -T html -O fragment "$page" | sed "${links[@]}")
    grep -q 'id="Keys"' <<<"$body" || { echo "$page: no Keys section" >&2; exit 1; }

    # The contents: every section, with its subsections below it.
    contents=$(grep -o '<h[12] class="S[hs]" id="[^"]*"' <<<"$body" | awk -F'"' '
        function close_sub() { if (open) { print "</ul>"; open = 0 } }
        {
            id = $4; text = id; gsub("_", " ", text)
            if ($2 == "Sh") { close_sub(); if (n++) print "</li>"; printf "<li><a href=\"#%s\">%s</a>", id, text }
            else { if (!open) { print "<ul>"; open = 1 } printf "<li><a href=\"#%s\">%s</a></li>\n", id, text }
        }
        END { close_sub(); if (n) print "</li>" }')

    {
        printf '<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
        printf '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
        printf '<title>%s</title>\n<style>\n%s\n</style>\n</head>\n<body>\n' "$title" "$style"
        printf '<nav>\n<h1>Contents</h1>\n<ul>\n%s\n</ul>\n</nav>\n' "$contents"
        printf '%s\n</body>\n</html>\n' "$body"
    } >"$out/$name.html.new"
    mv "$out/$name.html.new" "$out/$name.html"

    {
        printf '<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
        printf '<meta http-equiv="refresh" content="0; url=%s.html#Keys">\n' "$name"
        printf '<title>%s: keys</title>\n</head>\n<body>\n' "$title"
        printf '<p><a href="%s.html#Keys">The keys of %s</a></p>\n</body>\n</html>\n' "$name" "$name"
    } >"$out/$name-keys.html"
done

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: check-licence-headers.sh <source dir> <work dir>
# scripts/licence-headers on a small tree of files without copyright and licence, one of each
# kind the tree has: afterwards `reuse lint` finds every file's copyright and licence, the files
# keep their own text below the header, and --check finds nothing more to do (before, it names
# every file). Beside it, the REUSE tool's own `reuse annotate` with a template of the same two
# lines, on the kinds of file it knows: it gives the same header, and the one difference is that it
# puts an empty line after a "#!" line and after the header, which this tree does not have.
set -uo pipefail
here=$(dirname "$0")
. "$here/../package/common.sh"

source=$1 work=$2
require_tools reuse git
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The lines below only speak of SPDX tags; they are not this file's.
# REUSE-IgnoreStart
rm -rf -- "$work"
fixture=$work/tree
mkdir -p -- "$fixture/scripts" "$fixture/LICENSES" "$fixture/debian" "$fixture/man"
cp -- "$source/scripts/licence-headers" "$fixture/scripts/"
cp -- "$source/LICENSES/GPL-3.0-or-later.txt" "$source/LICENSES/CC0-1.0.txt" "$fixture/LICENSES/"
# <file> <text>: a file of the fixture; its text is kept as "<file>.body" to compare with later.
add() {
    printf '%b' "$2" >"$fixture/$1"
    printf '%b' "$2" >"$work/$(tr / _ <<<"$1").body"
}
add run.sh '#!/usr/bin/env bash\n# Runs it.\necho run\n'
add Thing.cpp '// A thing.\nint thing = 1;\n'
add Thing.h '#pragma once\nextern int thing;\n'
add CMakeLists.txt 'project(Fixture)\n'
add tool.py '"""A tool."""\nprint("tool")\n'
add NOTES.md '# Notes\n\nText.\n'
add entry.metainfo.xml '<?xml version="1.0" encoding="UTF-8"?>\n<component/>\n'
add debian/control 'Source: fixture\n'
add man/fixture.1 '.TH FIXTURE 1\n'
# A file that names its licence already: only the copyright line is added, above it.
add named.cmake '# SPDX-License-Identifier: GPL-3.0-or-later\n# Usage: include(named)\nset(x 1)\n'
git -C "$fixture" init -q && git -C "$fixture" add -A || exit 1

# Before: --check names every file but the licence texts and the script itself (which have theirs).
before=$(cd "$fixture" && scripts/licence-headers --check)
status=$?
[ $status -eq 1 ] || fail "--check on files without headers exits with $status, not 1"
expected=$(cd "$fixture" && git ls-files | grep -v -e '^LICENSES/' -e '^scripts/' | sort)
[ "$(sort <<<"$before")" = "$expected" ] || fail "--check names"$'\n'"$before"$'\n'"instead of"$'\n'"$expected"

(cd "$fixture" && scripts/licence-headers) >/dev/null || fail "scripts/licence-headers failed"
after=$(cd "$fixture" && scripts/licence-headers --check)
status=$?
[ $status -eq 0 ] && [ -z "$after" ] || fail "--check after the run exits with $status and names: $after"
out=$(reuse --root "$fixture" lint 2>&1) || fail "reuse lint does not find everything's copyright and licence:"$'\n'"$out"

# Each file: its header, then its own text. The header is two lines, the licence the one that
# the file names already or the tree's rule gives; the comment syntax is the file's own.
header() {
    local licence=$1 prefix=$2 suffix=${3:-}
    printf '%sSPDX-FileCopyrightText: 2026 The Tavrin developers%s\n%sSPDX-License-Identifier: %s%s\n' \
        "$prefix" "$suffix" "$prefix" "$licence" "$suffix"
}
expect() {
    local file=$1 wanted=$2
    if [ "$(cat "$fixture/$file")" != "$wanted" ]; then
        fail "$file reads"$'\n'"$(cat "$fixture/$file")"$'\n'"instead of"$'\n'"$wanted"
    fi
}
body() { cat "$work/$(tr / _ <<<"$1").body"; }
gpl=GPL-3.0-or-later
expect run.sh "$(head -n 1 <<<"$(body run.sh)"; header $gpl '# '; tail -n +2 <<<"$(body run.sh)")"
expect Thing.cpp "$(header $gpl '// '; body Thing.cpp)"
expect Thing.h "$(header $gpl '// '; body Thing.h)"
expect CMakeLists.txt "$(header $gpl '# '; body CMakeLists.txt)"
expect tool.py "$(header $gpl '# '; body tool.py)"
expect NOTES.md "$(header $gpl '<!-- ' ' -->'; body NOTES.md)"
expect entry.metainfo.xml "$(head -n 1 <<<"$(body entry.metainfo.xml)"; header CC0-1.0 '<!-- ' ' -->'; tail -n +2 <<<"$(body entry.metainfo.xml)")"
expect debian/control "$(header $gpl '# '; body debian/control)"
expect man/fixture.1 "$(header $gpl '.\" '; body man/fixture.1)"
expect named.cmake "$(header $gpl '# ' | head -n 1; body named.cmake)"

# reuse annotate on the files whose comment syntax it knows and writes one line at a time.
annotated=$work/annotated
mkdir -p -- "$annotated/.reuse/templates"
printf '%s\n' '{% for copyright_line in copyright_lines %}' '{{ copyright_line }}' '{% endfor %}' \
    '{% for expression in spdx_expressions %}' 'SPDX-License-Identifier: {{ expression }}' '{% endfor %}' \
    >"$annotated/.reuse/templates/two-lines.jinja2"
known=(run.sh Thing.cpp Thing.h CMakeLists.txt tool.py)
for file in "${known[@]}"; do
    body "$file" >"$annotated/$file"
done
if ! out=$(cd "$annotated" && reuse --root . annotate --template two-lines --copyright "The Tavrin developers" --year 2026 \
    --license $gpl --copyright-style spdx "${known[@]}" 2>&1); then
    fail "reuse annotate failed: $out"
fi
for file in "${known[@]}"; do
    # reuse's empty lines: after a first "#!" line, and after the licence line.
    theirs=$(awk 'NR == 2 && prev ~ /^#!/ && $0 == "" { prev = $0; next }
        prev ~ /SPDX-License-Identifier:/ && $0 == "" { prev = $0; next }
        { print; prev = $0 }' "$annotated/$file")
    if [ "$theirs" = "$(cat "$fixture/$file")" ]; then
        echo "$file: the header of reuse annotate, without its empty lines"
    else
        fail "$file differs from reuse annotate's result beyond its empty lines:"$'\n'"$(diff <(echo "$theirs") "$fixture/$file")"
    fi
    if cmp -s "$annotated/$file" "$fixture/$file"; then
        fail "$file: reuse annotate now gives the tree's header as it is; scripts/licence-headers could use it"
    fi
done

# A file that names its licence already: reuse annotate rewrites the whole first comment as its
# header, and the file's other lines of that comment are gone; scripts/licence-headers keeps them.
body named.cmake >"$annotated/named.cmake"
(cd "$annotated" && reuse --root . annotate --template two-lines --copyright "The Tavrin developers" --year 2026 \
    --copyright-style spdx named.cmake) >/dev/null 2>&1
if grep -q '^# Usage: include(named)$' "$annotated/named.cmake"; then
    fail "named.cmake: reuse annotate now keeps the rest of the first comment; scripts/licence-headers could use it"
else
    echo "named.cmake: reuse annotate drops the comment's line \"# Usage: include(named)\", which scripts/licence-headers keeps"
fi

# REUSE-IgnoreEnd

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "scripts/licence-headers gives every kind of file its two lines, as reuse reads them"

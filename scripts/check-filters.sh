#!/usr/bin/env bash
# Names every file chooser filter that lists no file, or that the program
# writes by hand, one line each with file and line; fails when there is
# one. Cheap: run before a long build.
#   scripts/check-filters.sh [source root]
#
# Qt's choosers read the patterns of a filter between its parentheses,
# separated by blanks: "*.jpg;*.png" is one pattern that no file matches.
#  - in every source: patterns joined by ';' inside a string (filters
#    joined by ";;" are Qt's own list and pass);
#  - in the program (vomix/): a filter's "(*.x ...)" written in a string;
#    FileFilter::of (vomix/shared/files/filefilter.h) builds each one.
set -euo pipefail
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT"

mapfile -t FILES < <(find fendal gebron lissar scrivo vomix \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
[ ${#FILES[@]} -gt 0 ] || { echo "check-filters: no sources under $ROOT" >&2; exit 2; }

awk '
function report(what) { printf "%s:%d: %s\n", FILENAME, FNR, what; found++ }
{
  code = $0
  sub(/\/\/.*/, "", code)
  if (code ~ /^[ \t]*\*/)
    next
  joined = 0
  written = 0
  rest = code
  while (match(rest, /"([^"\\]|\\.)*"/)) {
    text = substr(rest, RSTART, RLENGTH)
    rest = substr(rest, RSTART + RLENGTH)
    if (text ~ /\*\.[A-Za-z0-9_]*[ \t]*;[ \t]*\*/)
      joined = 1
    else if (FILENAME ~ /^vomix\// && text ~ /\([ \t]*\*\.[A-Za-z0-9_]/)
      written = 1
  }
  if (joined)
    report("patterns joined by \047;\047 match no file: build the filter with FileFilter::of")
  else if (written)
    report("a chooser filter written by hand: build it with FileFilter::of")
}
END { exit found ? 1 : 0 }
' "${FILES[@]}"

#!/usr/bin/env bash
# Names every place that keeps or computes money outside exact units, one
# line each with file and line; fails when there is one. Cheap: run before
# a long build.
#   scripts/check-money.sh [source root]
#
# In the program's code (not the tests):
#  - an amount written through 'g' (six significant digits by default):
#    QString::number(x, 'g' ...) on a line that names a price, money, total,
#    sum, pay, paid, amount, deposit or balance;
#  - a double amount written with no format at all, which is 'g' with six
#    digits too: QString::number(total) or QString("%1").arg(total), where
#    the one argument names money and is a double (read with toDouble(), or
#    declared double, float or qreal in the file or its header);
#  - toInt() or toDouble() of such a value with arithmetic beside it;
#  - a number read back from a label's text.
# Amounts are read into Money units (fendal/money.h), added and
# multiplied there and shown from them. A line that only looks like money
# (a count, a percentage, a size) says so in a comment: "not money" on the
# line or the line above lets it pass.
set -euo pipefail
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT"

mapfile -t FILES < <(find gebron lissar vomix \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
[ ${#FILES[@]} -gt 0 ] || { echo "check-money: no sources under $ROOT" >&2; exit 2; }

# Two passes over the files: the first notes the names declared as
# doubles, per source and header pair; the second looks at the code.
awk '
FNR == 1 { previous = ""; base = FILENAME; sub(/\.[^.\/]*$/, "", base) }
function report(what) { printf "%s:%d: %s\n", FILENAME, FNR, what; found++ }
# The text of a call'"'"'s arguments from `from` (just past its "(") to the
# closing parenthesis; several sets `several`.
function argumentsAt(text, from,    depth, i, c, out) {
  depth = 1; several = 0; out = ""
  for (i = from; i <= length(text); i++) {
    c = substr(text, i, 1)
    if (c == "(") depth++
    else if (c == ")") { if (--depth == 0) return out }
    else if (c == "," && depth == 1) several = 1
    out = out c
  }
  return out
}
# One argument that names money and is a double.
function doubleAmount(arg,    s, name) {
  if (several || arg !~ money) return 0
  if (arg ~ /(toDouble|toFloat)\(\)/) return 1
  s = arg
  while (match(s, /[A-Za-z_][A-Za-z0-9_]*/)) {
    name = substr(s, RSTART, RLENGTH)
    if (name ~ money && ((base SUBSEP name) in doubles)) return 1
    s = substr(s, RSTART + RLENGTH)
  }
  return 0
}
# Whether a call `call` in `text` writes a double amount with no format.
function unformatted(text, call,    s, at) {
  s = text
  while ((at = index(s, call)) > 0) {
    if (doubleAmount(argumentsAt(s, at + length(call)))) return 1
    s = substr(s, at + length(call))
  }
  return 0
}
PASS != 2 {
  s = $0
  sub(/\/\/.*/, "", s)
  while (match(s, /(^|[^A-Za-z0-9_])(double|float|qreal)[ \t]+[&*]?[ \t]*[A-Za-z_][A-Za-z0-9_]*/)) {
    name = substr(s, RSTART, RLENGTH)
    sub(/^.*(double|float|qreal)[ \t]+[&*]?[ \t]*/, "", name)
    doubles[base SUBSEP name] = 1
    s = substr(s, RSTART + RLENGTH)
  }
  next
}
BEGIN {
  money = "([Pp]rice|[Mm]oney|[Tt]otal|[Ss]um|[Pp]ay|[Pp]aid|[Aa]mount|[Dd]eposit|[Bb]alance)"
  # + - * / as arithmetic, not the arrow of a pointer
  op = "([+*/]|-[^>])"
}
{
  line = $0
  code = line
  sub(/\/\/.*/, "", code)
  excused = (line ~ /not money/ || previous ~ /not money/)
  previous = line
  if (code ~ /^[ \t]*\*/ || excused)
    next
  if (code ~ ("QString::number\\([^;]*" "\047g\047") && code ~ money)
    report("an amount through \047g\047: show it from Money units")
  else if (unformatted(code, "QString::number(") || unformatted(code, ".arg("))
    report("a double amount with no format (six digits): show it from Money units")
  if (code ~ (money "[^;]*(toInt|toDouble|toFloat)\\(\\)[ \t]*\\)*[ \t]*" op) ||
      code ~ (money "[^;]*" op "[ \t]*[^;]*(toInt|toDouble|toFloat)\\(\\)"))
    report("arithmetic on an amount read with toInt/toDouble: add and multiply in Money units")
  if (code ~ /([Ll]abel|[Ll]bl)[A-Za-z0-9_]*[ \t]*(->|\.)[ \t]*text\(\)[ \t]*\.[ \t]*(toDouble|toInt|toFloat)\(/)
    report("a number read back from a label: keep the amount it was shown from")
}
END { exit found ? 1 : 0 }
' "${FILES[@]}" PASS=2 "${FILES[@]}"

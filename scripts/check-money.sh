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

awk '
FNR == 1 { previous = "" }
function report(what) { printf "%s:%d: %s\n", FILENAME, FNR, what; found++ }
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
  if (code ~ (money "[^;]*(toInt|toDouble|toFloat)\\(\\)[ \t]*\\)*[ \t]*" op) ||
      code ~ (money "[^;]*" op "[ \t]*[^;]*(toInt|toDouble|toFloat)\\(\\)"))
    report("arithmetic on an amount read with toInt/toDouble: add and multiply in Money units")
  if (code ~ /([Ll]abel|[Ll]bl)[A-Za-z0-9_]*[ \t]*(->|\.)[ \t]*text\(\)[ \t]*\.[ \t]*(toDouble|toInt|toFloat)\(/)
    report("a number read back from a label: keep the amount it was shown from")
}
END { exit found ? 1 : 0 }
' "${FILES[@]}"

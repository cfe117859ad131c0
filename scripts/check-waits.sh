#!/usr/bin/env bash
# Names every wait that could freeze the window or let a screen's rows change
# under it, and every reply handler that bypasses the common one, one line
# each with file and line; fails when there is one. Cheap: run before a long
# build.
#   scripts/check-waits.sh [source root]
#
# In the program's code (not the tests), outside fendal/vwait.*:
#  - processEvents, a local QEventLoop run with exec(), a VWait::exec
#    without a time limit, waitForFinished() or waitForFinished(-1), a
#    thread's wait() and a pool's waitForDone() without a limit;
#  - under vomix/: a handler connected straight to QNetworkReply::finished
#    (only deleteLater and a loop's quit may be; handlers go through
#    Fendal::VReply::onFinished, and the send guard and wait cursor, which
#    end with the reply, are the two pieces under it), and a reply taken
#    from sender().
# Code that runs off the GUI thread only may wait as it likes: a comment
# saying "off the GUI thread" on the line or just above it lets it pass. A
# wait that a timer of its own ends (a transfer's stall limit) says so with
# "bounded:" and what bounds it.
set -euo pipefail
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT"

mapfile -t FILES < <(find fendal objectstore gebron lissar tarkel scrivo vomix \
  \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | grep -v '^fendal/vwait\.' | sort)
[ ${#FILES[@]} -gt 0 ] || { echo "check-waits: no sources under $ROOT" >&2; exit 2; }

awk '
FNR == 1 { delete loops; previous = "" }
function report(what) { printf "%s:%d: %s\n", FILENAME, here, what; found++ }
{
  here = FNR
  line = $0
  code = line
  sub(/\/\/.*/, "", code)
  # the comment on the line or in the comment lines just above it
  excused = ((line " " previous) ~ /off the GUI thread|bounded:/)
  previous = (line ~ /^[ \t]*\/\//) ? previous " " line : ""
  if (code ~ /^[ \t]*\*/ || excused)
    next

  # names of local event loops declared in this file
  if (match(code, /QEventLoop[ \t*&]+[A-Za-z_][A-Za-z_0-9]*/)) {
    name = substr(code, RSTART, RLENGTH); sub(/QEventLoop[ \t*&]+/, "", name); loops[name] = 1
  }
  if (match(code, /[A-Za-z_][A-Za-z_0-9]*[ \t]*\([ \t]*new[ \t]+QEventLoop/)) {
    name = substr(code, RSTART, RLENGTH); sub(/[ \t]*\(.*/, "", name); loops[name] = 1
  }

  if (code ~ /processEvents[ \t]*\(/)
    report("processEvents: a wait goes through Fendal::VWait")
  if (code ~ /waitForFinished[ \t]*\([ \t]*(-1)?[ \t]*\)/)
    report("waitForFinished without a time limit")
  if (code ~ /(^|[^A-Za-z_0-9])wait[ \t]*\([ \t]*(ULONG_MAX)?[ \t]*\)/)
    report("wait() without a time limit")
  if (code ~ /waitForDone[ \t]*\([ \t]*(-1)?[ \t]*\)/)
    report("waitForDone without a time limit")
  if (code ~ /VWait::exec[ \t]*\([^,()]*\)/)
    report("VWait::exec without a time limit")
  if (code ~ /QEventLoop[ \t]*\([ \t]*\)[ \t]*\.[ \t]*exec/)
    report("a local event loop: a wait goes through Fendal::VWait")
  for (name in loops) {
    if (code ~ ("(^|[^A-Za-z_0-9:.>])" name "[ \t]*(\\.|->)[ \t]*exec[ \t]*\\(") && code !~ /VWait::exec/)
      report("a local event loop (" name "): a wait goes through Fendal::VWait")
  }

  if (FILENAME ~ /^vomix\//) {
    if (code ~ /QNetworkReply::finished/ && FILENAME !~ /^vomix\/shared\/requests\/(sendguard|waitcursor)\.cpp$/) {
      statement = code
      # the rest of a connect that runs on to the next line
      if (code !~ /;/ && (getline next_line) > 0) { statement = statement " " next_line; previous = "" }
      if (statement !~ /deleteLater/ && statement !~ /QEventLoop::quit/)
        report("a handler on QNetworkReply::finished: use Fendal::VReply::onFinished")
    }
    if (code ~ /sender[ \t]*\([ \t]*\)/ && code ~ /QNetworkReply/)
      report("a reply taken from sender(): use Fendal::VReply::onFinished")
  }
}
END { exit found ? 1 : 0 }
' "${FILES[@]}"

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
#  - a bounded wait repeated in a loop (in the loop's body or its
#    condition): rounds of a bounded wait that go on while something still
#    comes are a wait without a bound. A loop whose rounds each take what is
#    left of one bound passes: its time-out names a deadline's remaining
#    time ("remaining" in the argument).
# Code that runs off the GUI thread only may wait as it likes: a comment
# saying "off the GUI thread" on the line or just above it lets it pass. A
# wait that a timer of its own ends (a transfer's stall limit) says so with
# "bounded:" and what bounds it; that does not excuse repeating it in a loop.
#
# In the tests (tests/), whose outcome must not hang on the machine's speed:
#  - a fixed wait or sleep (QTest::qWait, qSleep, a thread's sleep): wait on
#    the event instead. A process or thread parked until the test ends it
#    says so with "parked" on the line or just above it;
#  - a wait for the event whose failure fails the test, bounded below five
#    seconds (QTRY_*_WITH_TIMEOUT, QSignalSpy::wait, QTest::qWaitFor): a
#    busy machine may need longer. A wait that must not see the event
#    ("!spy.wait(300)") or whose result is dropped may be short.
set -euo pipefail
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT"

mapfile -t FILES < <(find fendal objectstore gebron lissar tarkel scrivo vomix \
  \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | grep -v '^fendal/vwait\.' | sort)
[ ${#FILES[@]} -gt 0 ] || { echo "check-waits: no sources under $ROOT" >&2; exit 2; }

awk '
FNR == 1 { delete loops; previous = ""; depth = 0; open_loops = 0; pending_loop = 0 }
function report(what) { printf "%s:%d: %s\n", FILENAME, here, what; found++ }
function braces(text,    opened, closed, copy) {
  copy = text; opened = gsub(/\{/, "", copy)
  copy = text; closed = gsub(/\}/, "", copy)
  return opened - closed
}
{
  here = FNR
  line = $0
  code = line
  sub(/\/\/.*/, "", code)
  # text in quotes holds no braces or loops of the code
  gsub(/"([^"\\]|\\.)*"/, "\"\"", code)
  offthread = ((line " " previous) ~ /off the GUI thread/)
  # the comment on the line or in the comment lines just above it
  excused = ((line " " previous) ~ /off the GUI thread|bounded:/)
  previous = (line ~ /^[ \t]*\/\//) ? previous " " line : ""
  if (code ~ /^[ \t]*\*/)
    next

  # Loops: the depth of braces their bodies run at. A loop without a brace
  # on its own line takes the next line: a brace there or one statement.
  in_loop = open_loops > 0
  if (pending_loop) {
    pending_loop = 0
    in_loop = 1
    if (code ~ /^[ \t]*\{/)
      loop_depth[++open_loops] = depth + 1
  }
  # "while", "do" and "for" without a condition; a loop over a list or a
  # count ends by itself
  if (code ~ /(^|[^A-Za-z_0-9])while[ \t]*\(/ || code ~ /(^|[^A-Za-z_0-9])for[ \t]*\([^;]*;[ \t]*;/ \
      || code ~ /(^|[^A-Za-z_0-9])do[ \t]*(\{|$)/) {
    # a "while (...);" closing a do loop is its condition, already inside
    if (!(code ~ /^[ \t]*\}[ \t]*while/)) {
      in_loop = 1
      if (code ~ /\{[^}]*$/)
        loop_depth[++open_loops] = depth + 1
      else if (code !~ /;[ \t]*$/)
        pending_loop = 1
    }
  }
  depth += braces(code)
  while (open_loops > 0 && depth < loop_depth[open_loops])
    open_loops--

  # waits with a time limit: the quiet wait and the reply wait with a
  # second argument, a future, process, pool or thread wait with a time, a
  # condition wait with one after its mutex
  if (in_loop && !offthread && code !~ /remaining|deadline/ \
      && (code ~ /VWait::(exec|forReply)[ \t]*\([^()]*(\([^()]*\)[^()]*)*,/ \
          || code ~ /waitFor(Finished|Done|ReadyRead|BytesWritten)[ \t]*\([ \t]*[^-) \t]/ \
          || code ~ /(^|[^A-Za-z_0-9])wait[ \t]*\([ \t]*[^&) \t][^)]*\)/ \
          || code ~ /(^|[^A-Za-z_0-9])wait[ \t]*\([ \t]*&[^,)]*,/))
    report("a bounded wait repeated in a loop: a wait without a bound (one deadline for the whole wait, or asynchronous)")

  if (excused)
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
' "${FILES[@]}" || status=1

mapfile -t TESTS < <(find tests \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
if [ ${#TESTS[@]} -gt 0 ]; then
awk '
FNR == 1 { previous = "" }
function report(what) { printf "%s:%d: %s\n", FILENAME, FNR, what; found++ }
# the number that ends the statement on this line (the last argument of
# the wait), -1 for none
function lastBound(text,    rest) {
  if (!match(text, /,[ \t]*[0-9]+[ \t]*\)[ \t]*[;)]*[ \t]*$/))
    return -1
  rest = substr(text, RSTART, RLENGTH)
  gsub(/[^0-9]/, "", rest)
  return rest + 0
}
# the number a wait(...) call is given, -1 for none
function waitBound(text,    rest) {
  if (!match(text, /(\.|->)wait[ \t]*\([ \t]*[0-9]+[ \t]*\)/))
    return -1
  rest = substr(text, RSTART, RLENGTH)
  gsub(/[^0-9]/, "", rest)
  return rest + 0
}
{
  line = $0
  code = line
  sub(/\/\/.*/, "", code)
  gsub(/"([^"\\]|\\.)*"/, "\"\"", code)
  parked = ((line " " previous) ~ /parked/)
  previous = (line ~ /^[ \t]*\/\//) ? previous " " line : ""
  if (code ~ /^[ \t]*\*/)
    next

  if (code ~ /QTest::qWait[ \t]*\(/)
    report("a fixed wait: wait on the event (QSignalSpy::wait, QTRY_*, QTest::qWaitFor)")
  if (!parked && code ~ /(qSleep|QThread::(m|u)?sleep|(^|[^A-Za-z_0-9])usleep|sleep_for)[ \t]*\(/)
    report("a fixed sleep: wait on the event")

  if (code ~ /static_cast<void>/)
    next
  short = "a wait for the event bounded below five seconds: a busy machine may need longer"
  if (code ~ /QTRY_[A-Z_]*WITH_TIMEOUT[ \t]*\(/ && (n = lastBound(code)) >= 0 && n < 5000)
    report(short)
  else if (code ~ /QTest::qWaitFor[ \t]*\(/ && code !~ /![ \t]*QTest::qWaitFor/ \
           && (n = lastBound(code)) >= 0 && n < 5000)
    report(short)
  else if (code ~ /(QVERIFY|QCOMPARE|if[ \t]*\(|=|return)/ \
           && code !~ /![ \t]*[A-Za-z_][A-Za-z_0-9]*((\.|->)[A-Za-z_][A-Za-z_0-9]*)*(\.|->)wait[ \t]*\(/ \
           && (n = waitBound(code)) >= 0 && n < 5000)
    report(short)
}
END { exit found ? 1 : 0 }
' "${TESTS[@]}" || status=1
fi
exit ${status:-0}

#!/usr/bin/env bash
# Names every #include that points up a layer, one line each with file and
# line, and fails when there is one. Cheap: run before a long build.
#   scripts/check-layers.sh [source root]
# Layers, bottom to top: fendal, objectstore (gebron and lissar on fendal
# only) -> vomix/shared -> vomix/sync -> vomix/widgets -> the screen areas
# (which may use each other) -> vomix/main.cpp. vomix/shared and vomix/sync
# use no Qt Widgets header either.
set -euo pipefail
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT"

QT_HEADERS=${QT_HEADERS:-$(qmake -query QT_INSTALL_HEADERS 2>/dev/null || true)}
[ -d "$QT_HEADERS/QtWidgets" ] || QT_HEADERS=/usr/include/x86_64-linux-gnu/qt5

mapfile -t FILES < <(find fendal objectstore gebron lissar tarkel vomix -maxdepth 2 \
  \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
[ ${#FILES[@]} -gt 0 ] || { echo "check-layers: no sources under $ROOT" >&2; exit 2; }

{
  # the Qt Widgets headers, then every file, then the sources to read
  ls "$QT_HEADERS/QtWidgets" 2>/dev/null | sed 's/^/W /'
  printf 'F %s\n' "${FILES[@]}"
} | awk -v files="$(printf '%s\n' "${FILES[@]}")" '
function folder(path,   n) { n = split(path, p, "/"); return (n >= 3) ? p[1] "/" p[2] : p[1] }
function lowerOf(d) {
  if (d == "fendal") return ""
  if (d == "objectstore" || d == "gebron" || d == "lissar" || d == "tarkel") return " fendal "
  base = " fendal objectstore tarkel gebron lissar "
  if (d == "vomix/shared") return base
  if (d == "vomix/sync") return base "vomix/shared "
  if (d == "vomix/widgets") return base "vomix/shared vomix/sync "
  if (d == "vomix") return "*"
  return base "vomix/shared vomix/sync vomix/widgets " screens
}
BEGIN {
  screens = ""
  split("core library rooms scene orders materials dealers settings albums cases company designers cloud store", s, " ")
  for (i in s) screens = screens "vomix/" s[i] " "
}
$1 == "W" { widget[$2] = 1; next }
$1 == "F" {
  f = $2; d = folder(f); n = split(f, q, "/"); name = q[n]
  if (name ~ /\.h$/) home[name] = d
  exists[f] = 1
  next
}
END {
  status = 0
  nf = split(files, list, "\n")
  for (k = 1; k <= nf; k++) {
    f = list[k]; if (f == "") continue
    d = folder(f); ok = lowerOf(d); line = 0
    while ((getline text < f) > 0) {
      line++
      if (text !~ /^[ \t]*#[ \t]*include[ \t]*[<"]/) continue
      inc = text; sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", inc); sub(/[>"].*$/, "", inc)
      if (text ~ /^[ \t]*#[ \t]*include[ \t]*</) {
        if ((d == "vomix/shared" || d == "vomix/sync") && (inc ~ /^QtWidgets\// || ((inc in widget) && inc !~ /\//))) {
          printf "%s:%d: includes the Qt Widgets header <%s>; %s has no widgets\n", f, line, inc, d
          status = 1
        }
        continue
      }
      m = split(inc, r, "/"); b = r[m]
      if (!(b in home) || home[b] == d || ((d "/" inc) in exists) || ok == "*") continue
      if (index(ok, " " home[b] " ") == 0) {
        printf "%s:%d: includes \"%s\" of %s, a layer above %s\n", f, line, inc, home[b], d
        status = 1
      }
    }
    close(f)
  }
  exit status
}'

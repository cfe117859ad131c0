#!/usr/bin/env bash
# Names every #include that points up a layer, one line each with file and
# line, then every circle between folders with the includes that close it,
# and fails when there is one. Cheap: run before a long build.
#   scripts/check-layers.sh [source root]
# Layers, bottom to top: fendal, objectstore, tarkel (tarkel, gebron and
# lissar on fendal only; the page editor scrivo on fendal and objectstore,
# a program of its own) -> the vomix layers and screen areas in the order that
# cmake/VomixHelpers.cmake lists (VOMIX_LOWER_LAYERS, then
# VOMIX_SCREEN_AREAS) -> vomix/main.cpp. vomix/shared and vomix/sync use no
# Qt Widgets header either.
set -euo pipefail
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT"

ORDER_FILE=cmake/VomixHelpers.cmake
[ -f "$ORDER_FILE" ] || { echo "check-layers: no $ORDER_FILE under $ROOT" >&2; exit 2; }
# the two lists, comments dropped, joined: "shared sync widgets app ... home"
ORDER=$(awk '
  { sub(/#.*/, "") }
  /^[ \t]*set\([ \t]*VOMIX_(LOWER_LAYERS|SCREEN_AREAS)([ \t]|$)/ { taking = 1; sub(/^[ \t]*set\([ \t]*VOMIX_[A-Z_]+/, "") }
  taking {
    done = sub(/\).*/, "")
    printf "%s ", $0
    if (done) taking = 0
  }' "$ORDER_FILE" | tr -s ' \t' ' ')
[ -n "${ORDER// /}" ] || { echo "check-layers: no layer order in $ORDER_FILE" >&2; exit 2; }

QT_HEADERS=${QT_HEADERS:-$(qmake -query QT_INSTALL_HEADERS 2>/dev/null || true)}
[ -d "$QT_HEADERS/QtWidgets" ] || QT_HEADERS=/usr/include/x86_64-linux-gnu/qt5

# an area's files, in its subfolders too (each counts for the area), but
# for a subfolder with a CMakeLists.txt of its own, a plugin: no part of it
# (a missing top folder is no failure: each find goes on past it)
mapfile -t FILES < <({
  find fendal objectstore gebron lissar tarkel scrivo vomix -maxdepth 2 \
    \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null || true
  find vomix -mindepth 2 -type d -exec test -e '{}/CMakeLists.txt' \; -prune \
    -o -path 'vomix/*/*/*' \( -name '*.h' -o -name '*.cpp' \) -print 2>/dev/null || true
} | sort -u)
[ ${#FILES[@]} -gt 0 ] || { echo "check-layers: no sources under $ROOT" >&2; exit 2; }

{
  # the Qt Widgets headers, then every file, then the sources to read
  ls "$QT_HEADERS/QtWidgets" 2>/dev/null | sed 's/^/W /'
  printf 'F %s\n' "${FILES[@]}"
} | awk -v files="$(printf '%s\n' "${FILES[@]}")" -v order="$ORDER" '
function folder(path,   n) { n = split(path, p, "/"); return (n >= 3) ? p[1] "/" p[2] : p[1] }
function lowerOf(d,   i, seen) {
  if (d == "fendal") return ""
  if (d == "objectstore" || d == "gebron" || d == "lissar") return " fendal "
  if (d == "tarkel" || d == "scrivo") return " fendal objectstore "
  if (d == "vomix") return "*"
  if (!(d in rank)) return "?"
  seen = " fendal objectstore tarkel gebron lissar "
  for (i = 1; i < rank[d]; i++) seen = seen layer[i] " "
  return seen
}
# Depth-first search over the folder graph; a grey folder met again closes
# a circle, which is printed from that folder round to itself.
function visit(u,   k, v, i, path, why) {
  colour[u] = 1; stack[++depth] = u
  for (k = 1; k <= nout[u]; k++) {
    v = out[u, k]
    if (colour[v] == 1) {
      for (i = depth; stack[i] != v; i--) ;
      path = v; why = ""
      for (; i <= depth; i++) {
        path = path " -> " ((i < depth) ? stack[i + 1] : v)
        why = why "\n  " via[stack[i], (i < depth) ? stack[i + 1] : v]
      }
      if (!(path in told)) { told[path] = 1; printf "circle: %s%s\n", path, why }
      circles++
    } else if (colour[v] == 0) {
      visit(v)
    }
  }
  depth--; colour[u] = 2
}
BEGIN {
  n = split(order, names, " ")
  for (i = 1; i <= n; i++) { layer[i] = "vomix/" names[i]; rank[layer[i]] = i }
}
$1 == "W" { widget[$2] = 1; next }
$1 == "F" {
  f = $2; d = folder(f); m = split(f, q, "/"); name = q[m]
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
    if (ok == "?" && !(d in unplaced)) {
      unplaced[d] = 1
      printf "%s: in no layer of cmake/VomixHelpers.cmake\n", d
      status = 1
    }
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
      if (!(b in home) || home[b] == d || ((d "/" inc) in exists)) continue
      to = home[b]
      if (!((d, to) in via)) {
        via[d, to] = sprintf("%s:%d includes \"%s\"", f, line, inc)
        out[d, ++nout[d]] = to
        from[d] = 1
      }
      if (ok == "*" || ok == "?") continue
      if (index(ok, " " to " ") == 0) {
        printf "%s:%d: includes \"%s\" of %s, a layer above %s\n", f, line, inc, to, d
        status = 1
      }
    }
    close(f)
  }
  # from the bottom up, so that a circle reads the same on every run
  circles = 0
  split("fendal objectstore tarkel gebron lissar", roots, " ")
  for (i = 1; i <= 5; i++) if ((roots[i] in from) && colour[roots[i]] == 0) visit(roots[i])
  for (i = 1; i <= n; i++) if ((layer[i] in from) && colour[layer[i]] == 0) visit(layer[i])
  for (u in from) if (colour[u] == 0) visit(u)
  if (circles) status = 1
  exit status
}'

#!/usr/bin/env bash
# Checks that no file finds a control of another folder's window by its name: a name in
# quotes in the argument of findChild or findChildren, in a file of src/, that is a
# control name (objectName) in a window layout of resources/ui/ must be the name of a
# control of a window of the file's own folder. A window's folder is the folder of its
# header: resources/ui/<Window>.ui belongs to src/<folder>/<Window>.h.
# What another folder needs of a window, the window offers as typed members and signals.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
src=$root/src
ui=$root/resources/ui

names=$(mktemp)
trap 'rm -f "$names"' EXIT

# "<name> <folder> <window>" for every widget and action of every layout.
for layout in "$ui"/*.ui; do
  window=$(basename "$layout" .ui)
  header=$(cd "$src" && ls -- */"$window".h 2>/dev/null | head -n 1)
  if [ -z "$header" ]; then
    echo "$layout: no src/<folder>/$window.h owns this layout"
    exit 1
  fi
  folder=${header%%/*}
  sed -n 's/.*<\(widget\|action\)[^>]* name="\([^"]*\)".*/\2/p' "$layout" |
    sort -u | sed "s|\$| $folder $window|" >>"$names"
done

# "<line>:<text in quotes>" for each quoted text in the argument of a lookup by name,
# the argument followed over line breaks to its closing parenthesis.
LookupNames() {
  awk '
    { text = text $0 "\n" }
    END {
      line = 1
      rest = text
      while (match(rest, /findChild(ren)?<[^>]*>\(/)) {
        before = substr(rest, 1, RSTART - 1)
        line += gsub(/\n/, "", before)
        rest = substr(rest, RSTART + RLENGTH)
        depth = 1
        for (i = 1; i <= length(rest) && depth > 0; i++) {
          c = substr(rest, i, 1)
          if (c == "(") depth++
          else if (c == ")") depth--
        }
        argument = substr(rest, 1, i - 2)
        while (match(argument, /"([^"\\]|\\.)*"/)) {
          print line ":" substr(argument, RSTART, RLENGTH)
          argument = substr(argument, RSTART + RLENGTH)
        }
      }
    }' "$1"
}

failures=0
while IFS= read -r file; do
  folder=${file%%/*}
  [ "$folder" = "$file" ] && continue
  while IFS=: read -r line text; do
    name=${text#\"}
    name=${name%\"}
    owners=$(awk -v n="$name" '$1 == n { print $2 }' "$names" | sort -u)
    [ -z "$owners" ] && continue  # not a control name
    if ! grep -qx -- "$folder" <<<"$owners"; then
      windows=$(awk -v n="$name" '$1 == n { print $3 ".ui" }' "$names" | sort -u | paste -sd, -)
      echo "src/$file:$line: \"$name\" is a control of $windows, a window of another folder"
      failures=$((failures + 1))
    fi
  done < <(LookupNames "$src/$file")
done < <(cd "$src" && find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

if [ "$failures" -ne 0 ]; then
  echo "$failures lookup(s) of another folder's controls by name"
  exit 1
fi

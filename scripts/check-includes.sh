#!/usr/bin/env bash
# Checks the folder order of src/: a file includes headers of its own folder and of the
# folders below it only (platform, app, accounts | archive, recycle, maintenance, notices,
# program, tools; accounts and archive are siblings), and no chain of includes between
# the program's own files comes back to where it started.
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"

rank() {
  case "$1" in
    platform) echo 0 ;;
    app) echo 1 ;;
    accounts | archive) echo 2 ;;
    recycle) echo 3 ;;
    maintenance) echo 4 ;;
    notices) echo 5 ;;
    program) echo 6 ;;
    tools) echo 7 ;;
    *) echo "" ;;
  esac
}

failures=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

while IFS= read -r file; do
  folder=${file%%/*}
  [ "$folder" = "$file" ] && folder=tools  # main.cpp sits on top of everything
  own=$(rank "$folder")
  if [ -z "$own" ]; then
    echo "unknown folder: $file"
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r included; do
    target=${included%%/*}
    [ "$target" = "$included" ] && continue
    theirs=$(rank "$target")
    [ -z "$theirs" ] && continue  # not one of ours (ui_*.h and the like)
    echo "$file $included" >>"$edges"
    if [ "$target" != "$folder" ] && [ "$theirs" -ge "$own" ]; then
      echo "$file includes $included: $target is not below $folder"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

# A .cpp includes its own header; that is not a cycle. tsort reports any other loop.
if ! tsort "$edges" >/dev/null 2>"$edges.loops"; then
  echo "include cycle:"
  cat "$edges.loops"
  failures=$((failures + 1))
fi
rm -f "$edges.loops"

if [ "$failures" -ne 0 ]; then
  echo "$failures include-order problem(s)"
  exit 1
fi
echo "include order: every file includes only its own folder and the folders below it"

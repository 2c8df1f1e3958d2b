#!/usr/bin/env bash
# Fails when a Windows program imports a DLL outside the given list: one that
# comes with a compiler or a library would be missing on a player's machine.
#
#   imports.sh OBJDUMP PROGRAM DLL...     (names compared without case)
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 OBJDUMP PROGRAM DLL..." >&2
  exit 2
fi
objdump=$1
program=$2
shift 2
allowed=" $(echo "$*" | tr '[:upper:]' '[:lower:]') "

dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
[ -n "$dlls" ] || { echo "FAIL: no imports read from $program" >&2; exit 1; }
status=0
for dll in $dlls; do
  name=$(echo "${dll%.[dD][lL][lL]}" | tr '[:upper:]' '[:lower:]')
  case $allowed in
    *" $name "*) echo "ok   $dll" ;;
    *) echo "FAIL $dll is not part of every Windows"; status=1 ;;
  esac
done
exit $status

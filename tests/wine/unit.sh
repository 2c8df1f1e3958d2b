#!/usr/bin/env bash
# Runs the Windows build's unit tests under Wine, with no display (they need
# none): unit.sh PROGRAM [GoogleTest arguments]. WINEPREFIX and the rest of
# Wine's settings come from the environment.
set -u
unset DISPLAY
# Through a file, not a pipe: Wine's helpers, started by the first program
# of a session, would hold a pipe open.
out=$(mktemp)
wine "$@" >"$out" 2>&1
status=$?
# Its helpers gone too, before the next scenario starts the game.
wineserver -w
tr -d '\r' <"$out"
rm -f "$out"
exit $status

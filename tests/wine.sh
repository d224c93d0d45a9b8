#!/bin/sh
# Runs a Windows program under Wine with the build tree's own prefix:
#   tests/wine.sh PREFIX PROGRAM [ARGS...]
#   tests/wine.sh --start PREFIX     creates the prefix if needed and starts its server
#
# The server and Wine's background services are started once, apart from any test, with all
# their streams on /dev/null: started by a test's wine, they would inherit that test's stderr
# pipe, and CTest would wait for the test as long as the server lives.
set -eu
start=false
if [ "$1" = --start ]; then start=true; shift; fi
prefix=$1
shift
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
unset WINEDLLOVERRIDES  # set while the prefix is made, it breaks the making
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  # 0: a server started (persistent, so it outlives this run); 2: one is running already.
  status=0
  wineserver -p </dev/null >/dev/null 2>&1 9>&- || status=$?
  if [ "$status" = 0 ] || [ ! -f "$prefix/system.reg" ]; then
    wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$prefix.lock"
$start && exit 0
# Our zlib1.dll, not Wine's built-in copy; a crash must not start the debugger.
export WINEDLLOVERRIDES="zlib1=n;winedbg.exe=d"
exec wine "$@"

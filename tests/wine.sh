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
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  # 0: a server started, which outlives this run and exits a minute after its last client;
  # 2: one is running already.
  status=0
  wineserver -p60 </dev/null >/dev/null 2>&1 9>&- || status=$?
  if [ "$status" = 0 ] || [ ! -f "$prefix/.booted" ]; then
    # Makes the prefix when there is none. Without the menu builder, nothing is written
    # outside the prefix; zlib1=n here would break the making.
    WINEDLLOVERRIDES="winemenubuilder.exe=d" wineboot -i </dev/null >/dev/null 2>&1 9>&- &&
      touch "$prefix/.booted"
  fi
) 9>"$prefix.lock"
$start && exit 0
# Our zlib1.dll, not Wine's built-in copy; a crash must not start the debugger.
export WINEDLLOVERRIDES="zlib1=n;winedbg.exe=d"
exec wine "$@"

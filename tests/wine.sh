#!/bin/sh
# Runs a Windows program under Wine with the build tree's own prefix:
#   tests/wine.sh PREFIX PROGRAM [ARGS...]
#   tests/wine.sh --start PREFIX     creates the prefix if needed and starts its server
# PREFIX may be relative; it is made when there is none.
#
# Our zlib1.dll, not Wine's built-in copy, is chosen for each program alone (a registry key per
# program, set once): Wine's own user32.dll imports zlib1.dll, so a global zlib1=n would break
# Wine itself.
#
# Off a terminal, the server and Wine's background services are started apart from any program,
# with all their streams on /dev/null: started by a test's wine, they would inherit that test's
# stderr pipe, and CTest would wait for the test as long as the server lives. Such a server gives
# a console that reads keys late or never, so on a terminal (standard input and output both: CTest
# hands its own terminal to the tests as their input) the prefix's server is restarted there
# first, which ends any other Wine program of the prefix.
set -eu
start=false
if [ "$1" = --start ]; then start=true; shift; fi
case $1 in
  /*) prefix=$1 ;;
  *) prefix=$PWD/$1 ;;  # Wine takes an absolute path only
esac
shift
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
unset WINEDLLOVERRIDES  # whatever the caller set; making a prefix with zlib1=n fails
mkdir -p "$(dirname "$prefix")"
terminal=false
if ! $start && [ -t 0 ] && [ -t 1 ]; then terminal=true; fi

# PROGRAM's own override, once per prefix and program.
override() {
  name=$(basename "$1")
  [ -f "$prefix/.overrides/$name" ] && return 0
  wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$name\\DllOverrides" /v zlib1 /d native /f \
    </dev/null >/dev/null 2>&1 9>&-
  mkdir -p "$prefix/.overrides" && touch "$prefix/.overrides/$name"
}

(
  flock 9
  # 0: a server started, which outlives this run and exits a minute after its last client;
  # 2: one is running already.
  status=0
  wineserver -p60 </dev/null >/dev/null 2>&1 9>&- || status=$?
  if [ "$status" = 0 ] || [ ! -f "$prefix/.booted" ]; then
    [ -f "$prefix/.booted" ] || echo "Making the Wine prefix $prefix (once, 10 to 20 s)..." >&2
    # Makes the prefix when there is none. Without the menu builder, nothing is written
    # outside the prefix.
    WINEDLLOVERRIDES="winemenubuilder.exe=d" wineboot -i </dev/null >/dev/null 2>&1 9>&- &&
      touch "$prefix/.booted"
    override hashbench.exe
  fi
  if ! $start; then override "$1"; fi
  if $terminal; then
    wineserver -k 9>&- || true
    wineserver -w 9>&-
    wineserver -p5 9>&-  # on this terminal; gone five seconds after its last program
  fi
) 9>"$prefix.lock"
$start && exit 0
# A crash must not start the debugger.
export WINEDLLOVERRIDES="winedbg.exe=d"

# Wine turns SIGINT into Ctrl+C for the program, which then writes its lines and ends with
# STATUS_CONTROL_C_EXIT; the other signals that end a run (timeout's TERM, a hang-up, QUIT, ALRM)
# would end Wine's process with nothing written, and SIGXFSZ (ulimit -f) would kill it in the
# middle of a write. So Wine runs with SIGXFSZ ignored (a write past the limit is then an error the
# program reports), those signals reach the program as Ctrl+C, and this script then ends by the
# signal it got, so that its caller sees what happened. The program's input is this script's own
# (an asynchronous command gets /dev/null in its place, so it goes through descriptor 3), or
# closed when this script's is.
trap '' XFSZ
if [ -e /proc/self/fd/0 ]; then
  exec 3<&0
  wine "$@" <&3 3<&- &
else
  wine "$@" <&- &
fi
program=$!
got=
for signal in INT TERM HUP QUIT ALRM; do
  trap "got=$signal; kill -INT $program 2>/dev/null || true" "$signal"
done
# wait returns early for each signal caught; the program has ended once it is no longer there.
status=0
while :; do
  status=0
  wait "$program" || status=$?
  kill -0 "$program" 2>/dev/null || break
done
if [ -n "$got" ]; then
  trap - "$got"
  kill -s "$got" $$
fi
exit "$status"

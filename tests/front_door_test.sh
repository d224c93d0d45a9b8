#!/bin/sh
# What the tree tells a user to run exists, and the peers' table agrees with the files:
#
#   tests/front_door_test.sh SOURCE_DIR [HASHBENCH_BENCHMARKS]
#
# - every `make X` that a file of the tree or one of its messages names is a target of the
#   Makefile;
# - every purpose the Makefile installs is one of tools/packages.txt;
# - the suite's settings reach the recipes as data, never as shell text;
# - every peer of suite/peers/peers.tsv has its header and its test, and every peer header a line;
# - with the suite given, every routine of the arm64 smoke test is one of the suite's.
set -eu
[ $# -ge 1 ] || { echo "usage: $0 SOURCE_DIR [HASHBENCH_BENCHMARKS]" >&2; exit 2; }
src=$1
failed=0
fail() { echo "$*" >&2; failed=1; }

# A make of its own, not a part of the one that may be running CTest.
run_make() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C "$src" "$@"; }
targets=" $(run_make -pRrq : 2>/dev/null | sed -n 's/^\([a-z0-9][a-z0-9-]*\):.*/\1/p' | sort -u | tr '\n' ' ') "
case $targets in *" run "*) ;; *) echo "no targets read from $src/Makefile" >&2; exit 1 ;; esac

files=$(cd "$src" && find . -path ./.git -prune -o -path './build*' -prune -o -path ./tests/fuzz/corpus -prune \
  -o -type f -size -200k -print)
named=$(cd "$src" && grep -IhoE "(\`|run |\"|'|\\\$ |^ *)make [a-z0-9][a-z0-9-]*" $files | sed -E 's/.*make //' | sort -u)
for name in $named; do
  case $targets in *" $name "*) ;; *) fail "make $name is named in the tree but is no target of the Makefile" ;; esac
done

purposes=$(sed -n '/^	/s/.*$(call install,\([^)]*\)).*/\1/p' "$src/Makefile" | tr ' ' '\n' | sort -u)
[ -n "$purposes" ] || fail "no \$(call install,...) read from $src/Makefile"
for purpose in $purposes; do
  "$src/tools/packages" "$purpose" >/dev/null || fail "the Makefile installs purpose $purpose, which tools/packages.txt lacks"
done

# The settings reach the recipes as data, through the environment, whatever their characters;
# no recipe takes one as shell text.
value="a'b\"; \$(touch settings-ran) \$\$HOME *"
got=$(run_make --eval 'settings: ; @printf "%s" "$$HB_BENCH_FILTER"' settings BENCH_FILTER="$value")
[ "$got" = "$value" ] || fail "BENCH_FILTER=$value reaches the recipes as $got"
used=$(grep -nE '^	.*\$\((BENCH|BENCH_FILTER|BENCH_CPU|BENCH_ARGS|VERDICT_ARGS|PAIRED|PAIRED_ARGS|A|B|ALPHA)\)' \
  "$src/Makefile" || true)
[ -z "$used" ] || fail "a recipe of the Makefile takes a setting as shell text: $used"

peers=$(awk '/^[a-z]/ { print $1 }' "$src/suite/peers/peers.tsv")
for peer in $peers; do
  [ -f "$src/suite/peers/$peer.h" ] || fail "peer $peer has no suite/peers/$peer.h"
  [ -f "$src/tests/peers/${peer}_test.cpp" ] || fail "peer $peer has no tests/peers/${peer}_test.cpp"
done
for header in "$src"/suite/peers/*.h; do
  name=$(basename "$header" .h)
  case $name in abseil|known_answers|peers) continue ;; esac  # the reference and the shared parts
  echo "$peers" | grep -qx "$name" || fail "suite/peers/$name.h has no line in suite/peers/peers.tsv"
done

if [ -n "${2-}" ]; then  # CTest passes an empty argument where the build has no suite
  routines=$("$2" --list-rows | tr ',' '\n' | sed -n 's/.*"routine": *"\([^"]*\)".*/\1/p')
  [ -n "$routines" ] || fail "$2 --list-rows gave no routines"
  for routine in $(run_make --eval 'smoke: ; @echo $(ARM64_SMOKE)' smoke); do
    echo "$routines" | grep -qx "$routine" || fail "the arm64 smoke test names $routine, which the suite lacks"
  done
fi
[ $failed -eq 0 ] && echo "every make target named exists; the peers' table, headers and tests agree"
exit $failed

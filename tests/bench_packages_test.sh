#!/bin/sh
# `make bench` on a new build directory needs only the suite's own packages: with GoogleTest and
# Python hidden from CMake, its configure step still succeeds, with the suite and without the
# tests.
#
#   tests/bench_packages_test.sh SOURCE_DIR WORK_DIR
set -eu
[ $# -eq 2 ] || { echo "usage: $0 SOURCE_DIR WORK_DIR" >&2; exit 2; }
rm -rf "$2"
# A make of its own, not a part of the one that may be running CTest.
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C "$1" bench-configure BUILD="$2" \
  CMAKE_ARGS="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE -DCMAKE_DISABLE_FIND_PACKAGE_Python3=TRUE"
for setting in HASHBENCH_BENCHMARKS:BOOL=ON HASHBENCH_TESTS:BOOL=OFF; do
  grep -qx "$setting" "$2/CMakeCache.txt" || { echo "$2/CMakeCache.txt lacks $setting" >&2; exit 1; }
done
echo "make bench configures $2 without GoogleTest or Python"

#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds, one after the other, and prints one line each.
# New inputs go to a corpus under BUILD_DIR; the committed seeds are only read. Exits non-zero
# if a target finds anything or does not run.
#
#   tests/fuzz/run.sh SECONDS BUILD_DIR
set -u

if [ $# -ne 2 ] || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 SECONDS BUILD_DIR" >&2
  exit 2
fi
seconds=$1
build=$(cd "$2" 2>/dev/null && pwd) || { echo "$0: no build directory $2" >&2; exit 2; }
seeds=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/corpus
# The largest buffer the program hashes, 51,200 bytes, after the 3-byte header.
max_len=51203

status=0
for target in crc32cfast_fuzz crc32_fuzz cityhash_fuzz; do
  bin=$build/tests/fuzz/$target
  work=$build/fuzz/$target
  log=$work/log.txt
  mkdir -p "$work/corpus" "$work/artifacts"
  if [ ! -x "$bin" ]; then
    echo "$target: FAILED, not built: $bin"
    status=1
    continue
  fi
  "$bin" -max_total_time="$seconds" -max_len=$max_len -timeout=20 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds" >"$log" 2>&1
  rc=$?
  done_line=$(grep -E '^Done [0-9]+ runs in [0-9]+ second' "$log" | tail -n 1)
  if [ $rc -eq 0 ] && [ -n "$done_line" ]; then
    runs=$(echo "$done_line" | awk '{print $2}')
    secs=$(echo "$done_line" | awk '{print $5}')
    echo "$target: ok, $runs executions in $secs s, $(ls "$work/corpus" | wc -l) inputs in $work/corpus"
  else
    echo "$target: FAILED (exit $rc), log $log"
    grep -m 5 -E 'MISMATCH|FAILED|ERROR|SUMMARY|Test unit written|deadly signal' "$log" | sed 's/^/  /'
    status=1
  fi
done
exit $status

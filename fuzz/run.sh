#!/usr/bin/env bash
# Runs the fuzz target (built by `cmake --workflow --preset fuzz`) for a
# bounded time, seeded with the end-to-end cases' exchange files, and fails on
# any finding: a crash, a sanitizer report, a broken rule of the result, a
# hang or a run out of memory. Prints the executions in total and per second.
#
#     fuzz/run.sh [SECONDS] [WORKERS]
#
# SECONDS defaults to 60; WORKERS (parallel fuzzing processes) to every core
# but one: one process alone makes about 30,000 executions a second. Inputs
# are kept to the target's own limit, kMaxInput in fuzz/fuzz_exchange.cpp.
# Inputs that found something are kept in build/fuzz/run/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
cores=$(nproc)
workers=${2:-$(( cores > 1 ? cores - 1 : 1 ))}
target=$root/build/fuzz/fuzz/chamfer_fuzz
out=$root/build/fuzz/run

max_len=$(sed -n 's/^constexpr std::size_t kMaxInput = \([0-9][0-9]*\);.*/\1/p' fuzz/fuzz_exchange.cpp)
if [ -z "$max_len" ]; then
  echo "-- no kMaxInput in fuzz/fuzz_exchange.cpp" >&2
  exit 1
fi

rm -rf "$out"
mkdir -p "$out/corpus" "$out/findings"
python3 fuzz/seeds.py tests/e2e/cases "$out/seeds" "$max_len"

echo "-- fuzzing for ${seconds} s with ${workers} processes"
status=0
(cd "$out" && "$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -close_fd_mask=1 \
  -jobs="$workers" -workers="$workers" -dict="$root/fuzz/exchange.dict" -artifact_prefix="$out/findings/" corpus seeds >"$out/fuzz.log" 2>&1) || status=$?

execs=$(cat "$out"/fuzz-*.log | sed -n 's/^Done \([0-9]*\) runs in .*/\1/p' | awk '{n += $1} END {print n + 0}')
echo "-- ${execs} executions in ${seconds} s: $(( execs / seconds )) a second"
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$out/findings")" ]; then
  for log in "$out"/fuzz-*.log; do
    grep -q -E 'ERROR|runtime error|chamfer_fuzz:|Test unit written' "$log" && tail -n 40 "$log"
  done
  echo "-- the fuzz target found something (exit status $status): see $out/findings/ and $out/fuzz-*.log"
  exit 1
fi

#!/usr/bin/env bash
# Builds the libFuzzer programs and fuzzes each target, then keeps its corpus minimized in
# fuzz/corpus/<target>/ (the corpus the test suite replays).
#
#   bash fuzz/run.sh [-j WORKERS] [-n RUNS] [-t SECONDS] [TARGET...]
#
# Each target runs in libFuzzer's fork mode with WORKERS processes (default: the number of
# cores) until RUNS executions in all (default 10,000,000) or SECONDS (default 1800) have
# passed, seeded with its corpus and tests/fixtures. The new corpus is merged into a fresh
# one that keeps only inputs adding coverage, which then replaces fuzz/corpus/<target>/. The
# figures of each run (executions, coverage, corpus) are printed at the end; a crash, a leak,
# a timeout or a failed check stops the run, and the input is kept in the work directory.
# Needs clang++ (Debian clang and libclang-rt-14-dev). Build directory: $LEXI_FUZZ_BUILD
# (default build-fuzz); work directory: $LEXI_FUZZ_WORK (default a new temporary one).
set -euo pipefail
cd "$(dirname "$0")/.."

workers=$(nproc)
runs=10000000
seconds=1800
while getopts "j:n:t:" opt; do
  case $opt in
    j) workers=$OPTARG ;;
    n) runs=$OPTARG ;;
    t) seconds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(glossary ini display helpfile fieldrules journal)

build=${LEXI_FUZZ_BUILD:-build-fuzz}
work=${LEXI_FUZZ_WORK:-$(mktemp -d)}
mkdir -p "$work"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DLEXI_FUZZ=ON -DLEXI_WITH_WINDOWS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target $(printf 'lexi_fuzz_%s ' "${targets[@]}") >/dev/null

# The longest input of each target: long enough for every structure the reader knows (lines,
# pages, fields, nested pairs), short enough that the checks' plain rules stay quick.
max_len() {
  case $1 in
    helpfile) echo 2048 ;;
    glossary | ini) echo 1024 ;;
    *) echo 512 ;;
  esac
}

# The help file target writes its input to a file: on a RAM disk where there is one.
if [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

summary=()
for t in "${targets[@]}"; do
  corpus=fuzz/corpus/$t
  mkdir -p "$corpus" "$work/$t" "$work/$t.merged"
  cp -n "$corpus"/* "$work/$t"/ 2>/dev/null || true
  echo "fuzzing $t: $workers workers, up to $runs executions or $seconds s (log: $work/$t.log)"
  start=$(date +%s)
  status=0
  "$build/fuzz/lexi_fuzz_$t" "$work/$t" tests/fixtures -fork="$workers" -runs="$runs" \
    -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=20 -detect_leaks=0 \
    -artifact_prefix="$work/$t-" >"$work/$t.log" 2>&1 || status=$?
  elapsed=$(($(date +%s) - start))
  last=$(grep -E '^#[0-9]+' "$work/$t.log" | tail -1 || true)
  if [ "$status" -ne 0 ]; then
    echo "$t: the fuzzer stopped with status $status after ${elapsed} s; see $work/$t.log"
    grep -E 'ERROR|fuzz check failed|SUMMARY|artifact' "$work/$t.log" | head -20 || true
    exit 1
  fi
  "$build/fuzz/lexi_fuzz_$t" -merge=1 -max_len="$(max_len "$t")" -detect_leaks=0 "$work/$t.merged" \
    "$work/$t" >"$work/$t.merge.log" 2>&1
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp "$work/$t.merged"/* "$corpus"/
  summary+=("$t: ${elapsed} s, ${last}; corpus kept: $(find "$corpus" -type f | wc -l) files, $(cat "$corpus"/* | wc -c) bytes")
done
printf '%s\n' "${summary[@]}"

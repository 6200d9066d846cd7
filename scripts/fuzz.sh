#!/usr/bin/env bash
# Builds the fuzz targets of the parsers (clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) in build-fuzz/ and runs every target. Prints
# the executions of each target and what it found; exits 1 when any target
# found a crash, a sanitizer report, a leak or an input slower than the time
# limit.
#
#   fuzz.sh [SECONDS]   open-ended fuzzing: every target for SECONDS (default
#                       60); the inputs found are kept in build-fuzz/corpus/
#                       <target> and grow run by run.
#   fuzz.sh --short     the short pass of scripts/test.sh: every target runs
#                       a fixed number of inputs from a fixed random seed,
#                       starting from its seeds (tests/fuzz/make_seeds.cpp,
#                       the inputs found earlier included) and nothing else,
#                       so every run of one commit tries the same inputs and
#                       gives the same verdict.
#
# Environment: KM_FUZZ_JOBS (build jobs, default the core count),
# KM_FUZZ_PARALLEL (fuzzing processes at a time, default the core count, at
# most 3), KM_FUZZ_TARGETS (a space-separated subset of the target names),
# KM_FUZZ_TIMEOUT (seconds one input may take; default 1, in the short pass
# 60, so that a loaded machine does not turn a slow run into a finding).
# Open-ended only: KM_FUZZ_WORKERS (processes per target, default 1; they
# share the target's corpus and their executions are added up), KM_FUZZ_RUNS
# (each process stops after this many runs, if sooner).
# Short pass only: KM_FUZZ_SEED (default 1) and KM_FUZZ_RUNS (the runs of
# every target, in place of each target's own number below).
# Findings go to build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
short=0
seconds=60
case "${1:-}" in
  --short) short=1 ;;
  '') ;;
  *[!0-9]*) echo "usage: $0 [SECONDS | --short]" >&2; exit 2 ;;
  *) seconds="$1" ;;
esac
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found" >&2
  exit 2
fi
cores="$(nproc)"
jobs="${KM_FUZZ_JOBS:-$cores}"
parallel="${KM_FUZZ_PARALLEL:-$(( cores < 3 ? cores : 3 ))}"
if [ "$short" = 1 ]; then
  limit="${KM_FUZZ_TIMEOUT:-60}"
else
  limit="${KM_FUZZ_TIMEOUT:-1}"
fi

gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
command -v ccache >/dev/null && gen+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  # Warnings stay warnings here: clang warns about things gcc's -Werror build
  # (the one that guards the code) does not look at.
  cmake -S . -B build-fuzz "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DKM_FUZZ=ON -DKM_WERROR=OFF >/dev/null
fi
cmake --build build-fuzz -j "$jobs" --target km_fuzz

out="$PWD/build-fuzz"
bin="$out/tests/fuzz"
dicts="$PWD/tests/fuzz"
# Scratch files (images, databases) in memory when possible.
scratch_root=/dev/shm
[ -w "$scratch_root" ] || scratch_root="${TMPDIR:-/tmp}"
scratch="$(mktemp -d "$scratch_root/km-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# Seeds are made afresh for each run (in its scratch folder, so that runs of
# different targets side by side do not clash).
seeds="$scratch/seeds"
TMPDIR="$scratch" "$bin/km_fuzz_seeds" "$seeds"
mkdir -p "$out/corpus" "$out/findings" "$out/logs"

targets="${KM_FUZZ_TARGETS:-}"
if [ -z "$targets" ]; then
  targets="$(cd "$bin" && ls fuzz_* | sed 's/^fuzz_//' | sort | tr '\n' ' ')"
fi

# The runs of each target in the short pass: some ten seconds each on one
# core of a quiet machine (a full memory-image region, or a settings file
# written and read twice, takes far longer than a reply frame).
short_runs() {
  case "$1" in
    image_store|settings) echo 1500 ;;
    image_intervals|image_alarm_events|image_trouble_events) echo 2000 ;;
    image_*) echo 4000 ;;
    listing) echo 10000 ;;
    *) echo 20000 ;;
  esac
}

# The short pass runs without address randomization where the system allows
# it: which inputs the fuzzer keeps depends on the paths the code takes, and
# some of those follow where memory lies.
fixed=()
if [ "$short" = 1 ]; then
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed=(setarch "$(uname -m)" -R)
  else
    echo "fuzz: address randomization cannot be switched off here; the short pass may try other inputs run by run" >&2
  fi
fi

run_target() {
  local t="$1" w="$2" dict=() mode=()
  case "$t" in
    image_*) dict=(-dict="$dicts/image.dict") ;;
    reply) dict=(-dict="$dicts/reply.dict") ;;
    settings) dict=(-dict="$dicts/settings.dict") ;;
  esac
  mkdir -p "$scratch/$t"
  local corpus="$out/corpus/$t"
  if [ "$short" = 1 ]; then
    # A fresh, empty corpus folder (what the pass finds is dropped with the
    # scratch folder); the seed and the count of runs fix the inputs. Nothing
    # that depends on time or on this run's file names steers the mutations:
    # the values of compared bytes (which hold scratch names and clock
    # readings) are not used, the corpus folder is read once, and Qt's hash
    # order is fixed.
    corpus="$scratch/corpus/$t"
    mode=(-seed="${KM_FUZZ_SEED:-1}" -runs="${KM_FUZZ_RUNS:-$(short_runs "$t")}" -reload=0 -use_cmp=0
          -use_memmem=0)
  else
    # Inputs are chosen in proportion to their speed as well
    # (-entropic_scale_per_exec_time): a full region takes a hundred times as
    # long as a short one, and without it nearly all time went to mutating
    # the full-region seeds.
    mode=(-max_total_time="$seconds" -entropic_scale_per_exec_time=1 ${KM_FUZZ_RUNS:+-runs="$KM_FUZZ_RUNS"})
  fi
  mkdir -p "$corpus"
  # Leaks are looked for. The quarantine is kept small and fresh blocks are
  # not filled, so that millions of runs do not spend their time faulting in
  # fresh pages. No allocation stacks are kept: Qt's libraries have no frame
  # pointers, so most such stacks end in stray words that differ run by run,
  # and the store of stacks grew by hundreds of bytes a run (out of memory
  # after some ten million runs) and took a third of the time. A report
  # still says where the bad access is; re-run its input without these
  # options to see where the block was made and freed.
  # Freed memory is never handed back to the system: on a busy virtual
  # machine that hand-back (every 5 s by default) stalled a run of a few
  # milliseconds past the time limit, a false "timeout".
  TMPDIR="$scratch/$t" QT_HASH_SEED=0 \
  ASAN_OPTIONS="quarantine_size_mb=32:max_malloc_fill_size=0:malloc_context_size=0:detect_leaks=1:allocator_release_to_os_interval_ms=-1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "${fixed[@]}" "$bin/fuzz_$t" "${dict[@]}" "${mode[@]}" -timeout="$limit" -rss_limit_mb=2560 \
      -print_final_stats=1 -artifact_prefix="$out/findings/$t-" \
      "$corpus" "$seeds/$t" >"$out/logs/$t.$w.log" 2>&1 || true
}

workers="${KM_FUZZ_WORKERS:-1}"
[ "$short" = 1 ] && workers=1
for t in $targets; do rm -f "$out/logs/$t".*log; done
# At most $parallel processes at a time; the workers of one target run side
# by side.
running=0
for t in $targets; do
 for w in $(seq 1 "$workers"); do
  run_target "$t" "$w" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
 done
done
wait

found=0
summary="$(mktemp)"
printf '%-22s %14s %10s %8s  %s\n' target executions exec/s slowest result | tee "$summary"
for t in $targets; do
  runs=0 rate=0 slowest=0 result=ok
  for log in "$out/logs/$t".*.log; do
    [ -f "$log" ] || continue
    n="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    r="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    s="$(sed -n 's/^stat::slowest_unit_time_sec: *//p' "$log" | tail -1)"
    runs=$((runs + ${n:-0})) rate=$((rate + ${r:-0}))
    [ "${s:-0}" -gt "$slowest" ] && slowest="$s"
    if grep -qE '^SUMMARY: |ERROR: libFuzzer|==ERROR|runtime error:|check failed:' "$log"; then
      artifact="$(sed -n "s/.*Test unit written to //p" "$log" | tail -1)"
      result="FOUND: $(grep -m1 -oE 'SUMMARY: .*|ERROR: libFuzzer: [a-z-]+|check failed: .*' "$log" | head -1) ${artifact}"
      found=1
    elif [ -z "$n" ] || [ "$n" = 0 ]; then
      result="FAILED: no run finished (see $log)"
      found=1
    fi
  done
  # libFuzzer gives the slowest input in whole seconds: 0 means under one.
  [ "$slowest" = 0 ] && slowest="<1s" || slowest="${slowest}s"
  printf '%-22s %14s %10s %8s  %s\n' "$t" "$runs" "$rate" "$slowest" "$result" | tee -a "$summary"
done
# Every run's table is kept, with its length and number of processes.
if [ "$short" = 1 ]; then
  what="short pass, seed ${KM_FUZZ_SEED:-1}${KM_FUZZ_RUNS:+, $KM_FUZZ_RUNS runs each}"
else
  what="${seconds}s, $workers process(es) per target"
fi
{ echo "# $(date -u '+%F %T') $what, $parallel at a time"; cat "$summary"; } \
  >>"$out/logs/history.txt"
rm -f "$summary"
exit "$found"

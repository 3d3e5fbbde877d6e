#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for a while,
# two at a time, from the seed corpora and a working corpus kept between
# runs. A crash, leak, timeout, memory blow-up or sanitizer report fails the
# run; its input is kept in build-fuzz/artifacts/<target>/.
#
# Usage: tools/run_fuzz.sh <seconds per target> [target...]
#   e.g. tools/run_fuzz.sh 600 see_global
# Targets: see_global server_param player_param player_type coach_dispatch
#          hear team_graphic conf_file command_line game_mode report (all by default)
# Environment: TOLMO_FUZZ_JOBS (targets at once, 2), TOLMO_FUZZ_BUILD_DIR
# (build-fuzz), TOLMO_FUZZ_RUNS (a target also stops after this many
# executions), TOLMO_FUZZ_TIMEOUT (seconds one input may take, 10; the
# clock is the wall's, so a run that may be paused needs more).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 <seconds per target> [target...]" >&2
  exit 2
fi
seconds=$1
shift
jobs=${TOLMO_FUZZ_JOBS:-2}
build=${TOLMO_FUZZ_BUILD_DIR:-build-fuzz}

all_targets=()
for source in fuzz/*.cpp; do
  [ "$source" = fuzz/fuzz_support.cpp ] && continue  # linked into every target
  all_targets+=("$(basename "$source" .cpp)")
done
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=("${all_targets[@]}")
fi
for t in "${targets[@]}"; do
  if [ ! -f "fuzz/$t.cpp" ]; then
    echo "no fuzz target '$t' (there are: ${all_targets[*]})" >&2
    exit 2
  fi
done

# clang and its fuzzer runtime: a tiny fuzz target must link.
fuzzer_available() {
  local dir
  command -v clang++ > /dev/null || return 1
  dir=$(mktemp -d /tmp/tolmo-fuzz-check-XXXXXX)
  printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' > "$dir/t.cpp"
  if clang++ -fsanitize=fuzzer,address,undefined "$dir/t.cpp" -o "$dir/t" > /dev/null 2>&1; then
    rm -rf "$dir"
    return 0
  fi
  rm -rf "$dir"
  return 1
}
if ! fuzzer_available; then
  echo "clang++ with its fuzzer runtime is not available: no fuzzing" >&2
  exit 3
fi

launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMO_BUILD_FUZZ=ON \
  -DTOLMO_BUILD_TESTS=OFF -DTOLMO_BUILD_BENCH=OFF "${launcher[@]}" > "$build/configure.log" 2>&1 \
  || { cat "$build/configure.log"; exit 1; }
build_targets=(fuzz_corpus)
for t in "${targets[@]}"; do
  build_targets+=("fuzz_$t")
done
cmake --build "$build" -j 2 --target "${build_targets[@]}" > "$build/build.log" 2>&1 \
  || { cat "$build/build.log"; exit 1; }

# One target: fuzzes for the given time; its output goes to a log.
run_one() {
  local t=$1 dict=() runs=()
  local work=$build/corpus/$t artifacts=$build/artifacts/$t
  mkdir -p "$work" "$artifacts"
  if [ -f "fuzz/$t.dict" ]; then
    dict=(-dict="fuzz/$t.dict")
  fi
  if [ -n "${TOLMO_FUZZ_RUNS:-}" ]; then
    runs=(-runs="$TOLMO_FUZZ_RUNS")
  fi
  "$build/fuzz/fuzz_$t" "$work" "$build/fuzz/seeds/$t" "${dict[@]}" "${runs[@]}" \
    -max_total_time="$seconds" -timeout="${TOLMO_FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" > "$build/fuzz_$t.log" 2>&1
}

# Short allocation stacks, no fill of new blocks and a smaller quarantine:
# about twice the executions a second. A finding's input is kept, and
# replaying it alone (ASAN_OPTIONS unset) gives the full report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:malloc_context_size=5:max_malloc_fill_size=0:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

status=0
report() {
  local t=$1 rc=$2 execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz_$t.log" | tail -n 1)
  if [ "$rc" -eq 0 ]; then
    printf 'fuzz %-15s %12s executions in %ss: clean\n' "$t" "${execs:-?}" "$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$build/fuzz_$t.log" | tail -n 1)"
  else
    printf 'fuzz %-15s FAILED (status %s) after %s executions; the end of its log:\n' "$t" "$rc" "${execs:-?}"
    grep -v '^#[0-9]' "$build/fuzz_$t.log" | tail -n 60
    status=1
  fi
}

# Runs the targets `jobs` at a time, reporting each as it ends.
pending=("${targets[@]}")
declare -A running=()
while [ ${#pending[@]} -gt 0 ] || [ ${#running[@]} -gt 0 ]; do
  while [ ${#pending[@]} -gt 0 ] && [ ${#running[@]} -lt "$jobs" ]; do
    t=${pending[0]}
    pending=("${pending[@]:1}")
    run_one "$t" &
    running[$!]=$t
  done
  rc=0
  wait -n -p done_pid "${!running[@]}" || rc=$?
  report "${running[$done_pid]}" "$rc"
  unset "running[$done_pid]"
done
exit $status

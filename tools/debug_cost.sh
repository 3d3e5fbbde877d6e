#!/usr/bin/env bash
# What the debug log's calls cost while every level is off: the per-cycle
# benchmarks of a normal build against those of a build with the calls
# compiled out (TOLMO_DEBUG_LOG=OFF), run in turns. Each benchmark's figure
# is its time over the floor it measures beside every lap (a shared
# machine's speed changes from one second to the next; the ratio does not).
# Prints, for each benchmark, the median ratio of each build and their
# difference.
#
# Usage: tools/debug_cost.sh [rounds]   (5 by default)
# Environment: TOLMO_BUILD_DIR (the normal build, build), TOLMO_NODEBUG_DIR
# (build-nodebug).
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-5}
if ! [[ $rounds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [rounds]" >&2
  exit 2
fi
normal=${TOLMO_BUILD_DIR:-build}
nodebug=${TOLMO_NODEBUG_DIR:-build-nodebug}
filter='BM_CyclePath'

launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Configures and builds the benchmarks in a directory: build_bench <dir> <ON|OFF>.
build_bench() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMO_DEBUG_LOG="$2" "${launcher[@]}" \
    > /dev/null || exit 1
  cmake --build "$1" -j 2 --target tolmo_bench > "$1/debug_cost_build.log" 2>&1 \
    || { cat "$1/debug_cost_build.log"; exit 1; }
}
build_bench "$normal" ON
build_bench "$nodebug" OFF

# One run of a build's benchmarks: "name floor_ratio" lines.
run() {
  "$1/tolmo_bench" --benchmark_filter="$filter" 2> /dev/null \
    | awk '/^BM_/ { for (i = 1; i <= NF; ++i) if ($i ~ /^floor_ratio=/) print $1, substr($i, 13) }'
}

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((r = 0; r < rounds; ++r)); do
  run "$normal" | sed 's/^/on /' >> "$results"
  run "$nodebug" | sed 's/^/out /' >> "$results"
done

printf '%-22s %12s %12s %11s\n' benchmark "levels off" "compiled out" difference
awk '{ v[$1 " " $2] = v[$1 " " $2] " " $3; names[$2] = 1 }
     function median(list,   a, n, i, j, t) {
       n = split(list, a, " ")
       for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
       return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
     }
     END { for (name in names) {
             on = median(v["on " name]); out = median(v["out " name])
             printf "%-22s %11.3fx %11.3fx %+10.1f%%\n", name, on, out, (on - out) / out * 100 } }' "$results" | sort

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: once in a
# normal build and once with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
. tools/install_deps.sh
tolmo_install_deps

jobs=2
status=0

configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  cmake --build "$dir" -j "$jobs"
}

echo "== normal build"
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMO_SANITIZE=OFF
(cd build && ctest -j "$jobs" --output-on-failure --timeout 300) || status=1

echo "== sanitizer build (address, undefined)"
configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DTOLMO_SANITIZE=ON -DTOLMO_BUILD_BENCH=OFF
export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd build-asan && ctest -j "$jobs" --output-on-failure --timeout 300) || status=1

exit $status

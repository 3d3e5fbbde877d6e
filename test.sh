#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: once in a
# normal build and once with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
. tools/install_deps.sh
# clang for the fuzz targets; a machine that cannot have it still tests the rest.
tolmo_install_deps fuzz || tolmo_install_deps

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

# Installs the library into a temporary prefix, builds the example team
# coach against that copy alone and plays the simulated server's default
# game with it, and builds the example player that says its stamina and
# recovery: the installed package must be enough to write a coach and the
# players' side of its say items.
check_installed_package() {
  local work server_pid port status_server
  work=$(mktemp -d /tmp/tolmo-package-XXXXXX)
  cmake --install build --prefix "$work/prefix" > "$work/install.log" 2>&1 \
    || { cat "$work/install.log"; return 1; }
  cmake -S examples/stoppage_coach -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON \
    > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; return 1; }
  cmake --build "$work/build" -j "$jobs" || return 1

  ./build/sim_server --port 0 --port-file "$work/port" --max-seconds 60 > "$work/server.out" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$work/port" ] && break
    sleep 0.05
  done
  port=$(cat "$work/port" 2>/dev/null || true)
  if [ -z "$port" ] \
    || ! timeout 60 "$work/build/stoppage_coach" --host 127.0.0.1 --port "$port" --log_dir "$work" \
      --debug_server_logging > "$work/coach.out" 2>&1; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    echo "the example coach failed; its output:"
    cat "$work/coach.out" "$work/server.out" 2>/dev/null || true
    return 1
  fi
  status_server=0
  wait "$server_pid" || status_server=$?
  if [ "$status_server" -ne 0 ] || ! grep -Eq '^stoppage_coach: decisions [1-9][0-9]*, stoppages [1-9].*recovery [1-9]' "$work/coach.out" \
    || ! grep -q '(message "stoppages=[1-9][0-9]*/") (circle ' "$work"/*-coach.dcl; then
    echo "the example game did not finish as expected (server status $status_server):"
    cat "$work/coach.out" "$work/server.out"
    return 1
  fi
  tail -n 1 "$work/coach.out"

  # A team's player needs only the installed library to say what the coach
  # hears: the README's worked example.
  cmake -S examples/say_player -B "$work/build-player" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON \
    > "$work/configure-player.log" 2>&1 || { cat "$work/configure-player.log"; return 1; }
  cmake --build "$work/build-player" -j "$jobs" || return 1
  if [ "$("$work/build-player/say_player" 2000 0.8)" != '(say "sirI")' ]; then
    echo "the example player said something else: $("$work/build-player/say_player" 2000 0.8)"
    return 1
  fi
  echo "the example player: $("$work/build-player/say_player" 2000 0.8)"
  rm -rf "$work"
}

echo "== installed package and the example coach"
check_installed_package || { echo "installed package check failed"; status=1; }

echo "== sanitizer build (address, undefined)"
configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DTOLMO_SANITIZE=ON -DTOLMO_BUILD_BENCH=OFF
export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd build-asan && ctest -j "$jobs" --output-on-failure --timeout 300) || status=1

# A short slice of every fuzz target; any finding fails the run.
echo "== fuzzing (20 seconds per target)"
fuzz_start=$SECONDS
fuzz_status=0
./tools/run_fuzz.sh 20 || fuzz_status=$?
if [ "$fuzz_status" -eq 3 ]; then
  echo "fuzzing skipped: clang or its fuzzer runtime is missing"
elif [ "$fuzz_status" -ne 0 ]; then
  status=1
fi
echo "fuzzing took $((SECONDS - fuzz_start)) seconds"

exit $status

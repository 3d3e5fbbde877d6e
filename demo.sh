#!/usr/bin/env bash
# Installs what is missing, builds, and plays a short demo game: the coach
# against the simulated server peer on 127.0.0.1. It needs a compiler,
# CMake, make and zlib, nothing else.
set -euo pipefail
cd "$(dirname "$0")"
. tools/install_deps.sh
tolmo_install_deps demo

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMO_SANITIZE=OFF > build.configure.log 2>&1 \
  || { cat build.configure.log; exit 1; }
cmake --build build -j 2 --target sample_coach sim_server tolmo_report

work=$(mktemp -d /tmp/tolmo-demo-XXXXXX)
echo "== demo files in $work"

# half_time 5 (seconds of 100 ms cycles) makes normal time the scenario's
# 2 x 50 cycles, so every stoppage after kick-off lies in the last 500
# cycles, where the coach replaces tired players.
./build/sim_server --port 0 --port-file "$work/port" --mode sync --param half_time=5 \
  --transcript "$work/transcript.txt" --record-replies --max-seconds 60 > "$work/server.out" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
  [ -s "$work/port" ] && break
  sleep 0.05
done
port=$(cat "$work/port")
echo "== simulated server listening on 127.0.0.1:$port"

echo "== sample_coach"
status=0
./build/sample_coach --host 127.0.0.1 --port "$port" --log_dir "$work" \
  --use_team_graphic on --offline_logging --debug --debug_team --debug_server_logging || status=$?
wait "$server_pid" || true
trap - EXIT

echo
echo "== what the simulated server saw (team graphic tiles counted, not shown)"
grep -v ' coach (team_graphic ' "$work/server.out" || true
echo "sim_server: $(grep -c ' coach (team_graphic .* -> (ok team_graphic ' "$work/server.out" || true) team graphic tiles accepted"
echo
echo "== the coach's commands (first and last lines of $work/transcript.txt)"
head -n 3 "$work/transcript.txt"
echo "..."
tail -n 3 "$work/transcript.txt"
echo
echo "== the coach's view for a debug display, at its first substitution after the kick-off"
echo "   (one line of $work/Quenda_base-coach.dcl each cycle)"
grep -m 1 '/substitutions ' "$work/Quenda_base-coach.dcl" || true
echo
echo "== logs: $work/Quenda_base-coach.ocl (offline client log), $work/Quenda_base-coach.log (debug log),"
echo "   $work/Quenda_base-coach.dcl (debug-server file)"
echo
echo "== the report of the game, made from its offline client log (open it in a browser)"
# It prints the page's path, next to the log: Quenda_base-coach.html.
report_status=0
./build/tolmo_report "$work/Quenda_base-coach.ocl" || report_status=$?
if [ "$status" -eq 0 ]; then
  status=$report_status
fi
echo "== sample_coach exited with status $status"
exit "$status"

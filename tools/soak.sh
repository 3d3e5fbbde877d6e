#!/usr/bin/env bash
# A long run of the coach against the simulated server: GAMES (default 10)
# consecutive games of 6000 cycles in the synchronous mode, one coach
# process throughout, with compression and every option a team uses on
# (offline client log, debug log with all categories, debug-server logging,
# team graphic, player type analysis). A coach ends its run at time_over, so
# the games follow each other as halves do: half time, a new kick-off.
#
# At the end of each game the server pauses for a moment and the coach's
# resident memory (VmRSS) is read. Prints a table of the memory and of the
# "(think)" the coach received and the "(done)" it sent per game. Fails when
# the memory grows after the first game by more than MARGIN_KB (default
# 512 kB) or a "(think)" lacks its "(done)".
#
#   tools/soak.sh [GAMES]          BUILD_DIR (default build) holds the
#                                  programs; SOAK_DIR (default a new folder
#                                  in /tmp) receives the files
set -euo pipefail
cd "$(dirname "$0")/.."

games=${1:-10}
build=${BUILD_DIR:-build}
margin_kb=${MARGIN_KB:-512}
cycles=6000
case "$games" in '' | *[!0-9]* | 0) echo "usage: tools/soak.sh [GAMES]" >&2; exit 2 ;; esac
for program in sim_server sample_coach; do
  [ -x "$build/$program" ] || { echo "***ERROR*** soak: $build/$program is missing; build it first" >&2; exit 2; }
done
dir=${SOAK_DIR:-$(mktemp -d /tmp/tolmo-soak-XXXXXX)}
mkdir -p "$dir"
last=$((games * cycles))

# The games: kick-off, a say message of two players every 200 cycles, a
# foul, a goal, a card, an opponent substitution, half time, and at each
# game's end a pause of the server while the memory is read.
{
  echo "opponent Opp"
  echo "players 11 11"
  echo "before_kickoff_steps 3"
  for ((g = 1; g <= games; ++g)); do
    s=$(((g - 1) * cycles))
    if ((g == 1)); then
      echo "at 0 referee kick_off_l"
    else
      echo "at $s referee half_time"
      echo "at $s referee before_kick_off"
      echo "at $s stop 3"
      echo "at $s referee kick_off_l"
    fi
    echo "at $s referee play_on"
    for ((c = s + 100; c < s + cycles; c += 200)); do
      echo "at $c say 7 ball 10 -5 1.2 0 recovery 0.8"
      echo "at $((c + 1)) say 3 self -20 10 45 0.7"
    done
    echo "at $((s + 1000)) referee foul_charge_r"
    echo "at $((s + 1000)) sub_opp 5"
    echo "at $((s + 1001)) referee free_kick_l"
    echo "at $((s + 1002)) referee play_on"
    echo "at $((s + 2000)) referee goal_l_$g"
    echo "at $((s + 2000)) stop 2"
    echo "at $((s + 2000)) referee kick_off_r"
    echo "at $((s + 2000)) referee play_on"
    echo "at $((s + 3000)) referee half_time"
    echo "at $((s + 3000)) referee before_kick_off"
    echo "at $((s + 3000)) stop 3"
    echo "at $((s + 3000)) referee kick_off_r"
    echo "at $((s + 3000)) referee play_on"
    echo "at $((s + 4000)) referee yellow_card_r_$((g % 10 + 2))"
    echo "at $((s + 5700)) referee foul_charge_l"
    echo "at $((s + 5701)) referee free_kick_r"
    echo "at $((s + 5702)) referee play_on"
    echo "at $((s + cycles)) fault pause 400"
  done
  echo "at $last referee time_up"
  echo "at $last referee time_over"
} > "$dir/soak.scenario"

"$build/sim_server" --port 0 --port-file "$dir/port" --mode sync --scenario "$dir/soak.scenario" \
  --transcript "$dir/transcript.txt" --max-seconds 7200 > "$dir/server.out" 2> "$dir/server.err" &
server_pid=$!
coach_pid=
trap 'kill $server_pid $coach_pid 2>/dev/null || true' EXIT
for _ in $(seq 1 200); do
  [ -s "$dir/port" ] && break
  sleep 0.05
done
[ -s "$dir/port" ] || { echo "***ERROR*** soak: sim_server gave no port" >&2; exit 1; }

debug_flags=()
for c in system sensor world action intercept kick hold dribble pass cross shoot clear block mark positioning \
  role plan team communication analyzer action_chain; do
  debug_flags+=("--debug_$c")
done
"$build/sample_coach" --host 127.0.0.1 --port "$(cat "$dir/port")" --log_dir "$dir" --compression 6 \
  --offline_logging --debug "${debug_flags[@]}" --debug_server_logging --use_team_graphic on \
  --analyze_player_type on > "$dir/coach.out" 2> "$dir/coach.err" &
coach_pid=$!
started=$(date +%s)

# The memory at the end of each game: read while the server pauses after
# the game's last cycle.
declare -a rss hwm
g=1
while kill -0 "$coach_pid" 2>/dev/null && ((g <= games)); do
  cycle=$(tail -n 1 "$dir/transcript.txt" 2>/dev/null | cut -d' ' -f1)
  if [ -n "$cycle" ] && ((cycle >= g * cycles - 1)); then
    rss[$g]=$(awk '/^VmRSS:/ { print $2 }' "/proc/$coach_pid/status" 2>/dev/null || echo "?")
    hwm[$g]=$(awk '/^VmHWM:/ { print $2 }' "/proc/$coach_pid/status" 2>/dev/null || echo "?")
    g=$((g + 1))
  else
    sleep 0.02
  fi
done
coach_status=0
wait "$coach_pid" || coach_status=$?
coach_pid=
server_status=0
wait "$server_pid" || server_status=$?
trap - EXIT
seconds=$(($(date +%s) - started))

# "(think)" received per game, from the offline client log (the cycle of the
# last view), and "(done)" sent per game, from the transcript. The cycle
# that ends a game starts the next one; the last game keeps it.
game_of='function game_of(c) { g = int(c / cycles) + 1; return g > games ? games : g }'
tr -d '\000' < "$dir/Quenda_base-coach.ocl" | awk -v cycles=$cycles -v games="$games" "$game_of"'
  /^\(see_global [0-9]+ / { cycle = $2 + 0 }
  /^\(think\)$/ { n[game_of(cycle)]++ }
  END { for (i = 1; i <= games; ++i) print i, n[i] + 0 }' > "$dir/thinks.txt"
awk -v cycles=$cycles -v games="$games" "$game_of"'
  $2 ~ /^[pzx]$/ && $3 == "(done)" { n[game_of($1)]++ }
  END { for (i = 1; i <= games; ++i) print i, n[i] + 0 }' "$dir/transcript.txt" > "$dir/dones.txt"

failed=0
printf '%-6s %-14s %-12s %-12s %-10s %-10s\n' game cycles "VmRSS (kB)" "VmHWM (kB)" "(think)" "(done)"
for ((i = 1; i <= games; ++i)); do
  thinks=$(awk -v i=$i '$1 == i { print $2 }' "$dir/thinks.txt")
  dones=$(awk -v i=$i '$1 == i { print $2 }' "$dir/dones.txt")
  printf '%-6s %-14s %-12s %-12s %-10s %-10s\n' "$i" "$(((i - 1) * cycles))-$((i * cycles))" "${rss[$i]:-?}" \
    "${hwm[$i]:-?}" "$thinks" "$dones"
  # The last "(think)", after time_over, is answered with "(bye)".
  owed=$thinks
  ((i == games)) && owed=$((thinks - 1))
  if ((dones < owed)); then
    echo "***ERROR*** soak: game $i: $((owed - dones)) (think) without (done)" >&2
    failed=1
  fi
  if ((i > 1)) && [[ ${rss[$i]:-?} =~ ^[0-9]+$ && ${rss[1]:-?} =~ ^[0-9]+$ ]] \
    && ((rss[i] > rss[1] + margin_kb)); then
    echo "***ERROR*** soak: game $i: memory grew to ${rss[$i]} kB from ${rss[1]} kB" >&2
    failed=1
  fi
  [[ ${rss[$i]:-?} =~ ^[0-9]+$ ]] || { echo "***ERROR*** soak: game $i: memory not read" >&2; failed=1; }
done
grep -h "(think) delivered" "$dir/server.out" || true
echo "coach exit status $coach_status; $seconds s for $games games; files in $dir"
if ((coach_status != 0 || server_status != 0)); then
  echo "***ERROR*** soak: exit status coach $coach_status, sim_server $server_status" >&2
  failed=1
fi
if ! grep -q "Quenda_base coach: finished." "$dir/coach.out"; then
  echo "***ERROR*** soak: the coach did not finish" >&2
  failed=1
fi
exit $failed

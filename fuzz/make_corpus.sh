#!/usr/bin/env bash
# Writes the seed corpus of every fuzz target: the captured server messages
# of tests/data/ cut into inputs of the target's form, then the hand seeds
# of fuzz/corpus/<target>/.
# Usage: fuzz/make_corpus.sh <source dir> <output dir>
set -euo pipefail
src=$1
out=$2
data=$src/tests/data

rm -rf "$out"
for target in see_global server_param player_param player_type coach_dispatch hear team_graphic \
  conf_file command_line game_mode practice_player report; do
  mkdir -p "$out/$target"
  if [ -d "$src/fuzz/corpus/$target" ]; then
    cp "$src/fuzz/corpus/$target/"* "$out/$target/"
  fi
done

# Every line of the files, one input each (without its newline).
each_line() {
  local dir=$1 prefix=$2
  shift 2
  cat "$@" | awk -v dir="$dir" -v prefix="$prefix" \
    'length($0) > 0 { f = sprintf("%s/%s_%04d", dir, prefix, NR); printf "%s", $0 > f; close(f) }'
}

# The lines of the files in runs of `lines`, one input each.
runs_of() {
  local dir=$1 prefix=$2 lines=$3
  shift 3
  cat "$@" | awk -v dir="$dir" -v prefix="$prefix" -v n="$lines" \
    '{ f = sprintf("%s/%s_%04d", dir, prefix, int((NR - 1) / n)); print > f } NR % n == 0 { close(f) }'
}

each_line "$out/see_global" game "$data/see_global_game_200_cycles.txt" "$data/see_global_game_penalty.txt" \
  "$data/see_global_with_players.txt"
each_line "$out/server_param" capture "$data/server_param.txt" "$src/tools/sim_server/data/server_param.txt"
each_line "$out/player_param" capture "$data/player_param.txt" "$src/tools/sim_server/data/player_param.txt"
each_line "$out/player_type" capture "$data/player_types.txt"
runs_of "$out/coach_dispatch" game 25 "$data/game_200_cycles_received.txt"
runs_of "$out/coach_dispatch" penalty 25 "$data/game_penalty_received.txt"
grep -h '^(hear ' "$data/game_200_cycles_received.txt" "$data/game_penalty_received.txt" \
  | runs_of "$out/hear" game 12 /dev/stdin
sed -n 's/^(hear [0-9]* referee \([^)]*\))$/\1/p' "$data/referee_06_fulllength.txt" \
  "$data/referee_07_penalty.txt" | runs_of "$out/game_mode" referee 20 /dev/stdin
cp "$data"/coach/*.conf "$out/conf_file/"
grep -h '^(' "$data/practice_team/player_messages.txt" | runs_of "$out/practice_player" capture 7 /dev/stdin
# Stretches of the recorded games after their init reply, each made a log
# of its own (the parameters' long lines left out: the inputs stay short).
for game in game_200_cycles_received game_penalty_received; do
  grep -v '^(server_param \|^(player_param ' "$data/$game.txt" | tail -n +2 \
    | awk -v dir="$out/report" -v prefix="$game" -v n=30 \
      'NR % n == 1 { if (f) close(f); f = sprintf("%s/%s_%04d", dir, prefix, int(NR / n)); print "(init l ok)" > f }
       { print > f }'
done

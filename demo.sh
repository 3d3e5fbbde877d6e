#!/usr/bin/env bash
# Installs what is missing, builds, and runs the coach.
set -euo pipefail
cd "$(dirname "$0")"
. tools/install_deps.sh
tolmo_install_deps

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMO_SANITIZE=OFF > build.configure.log 2>&1 || { cat build.configure.log; exit 1; }
cmake --build build -j 2 --target sample_coach

status=0
./build/sample_coach --help || status=$?
# The help screen ends the program with status 1 by design.
if [ "$status" -eq 1 ]; then
  exit 0
fi
exit "$status"

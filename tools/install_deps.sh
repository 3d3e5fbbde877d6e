#!/usr/bin/env bash
# Installs the Debian packages that a script needs, and only the ones that
# are missing. Sourced by demo.sh and test.sh.
#   tolmo_install_deps demo   what building the library and the programs needs
#   tolmo_install_deps        that, GoogleTest, Google Benchmark and the Boost
#                             headers (the report's tests parse its pages) (test.sh)
#   tolmo_install_deps fuzz   all of that, and clang with its fuzzer runtime
tolmo_install_deps() {
  local wanted=(g++ cmake make zlib1g-dev)
  if [ "${1:-}" != demo ]; then
    wanted+=(libgtest-dev libbenchmark-dev libboost-dev)
  fi
  if [ "${1:-}" = fuzz ]; then
    wanted+=(clang libclang-rt-14-dev)
  fi
  local missing=()
  local pkg
  for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo -n)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

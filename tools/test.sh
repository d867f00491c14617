#!/usr/bin/env bash
# Builds everything and runs every test: core, core under AddressSanitizer and
# UBSan, and the window tests on Qt's offscreen platform.
#
# This is the developers' and CI's build: compiler warnings are errors here
# (CUEWRIGHT_WERROR, which a user's build leaves off), and the benchmarks are
# built too, without running them. A release tree (build-bench/, the one
# tools/bench.sh runs) is built as well, tests and benchmarks included, since
# the optimiser of a release build warns of things the others never see.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

# A tree that exists keeps its generator and the options set there.
configure() {
  local tree=$1
  shift
  local fresh=()
  [[ -f $tree/CMakeCache.txt ]] || fresh=(-G Ninja)
  cmake -S . -B "$tree" "${fresh[@]}" -DCUEWRIGHT_WERROR=ON -DCUEWRIGHT_BENCH=ON -DCUEWRIGHT_TESTS=ON "$@" >/dev/null
}

if [[ -f build/CMakeCache.txt ]]; then
  configure build
else
  configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build

configure build-bench -DCMAKE_BUILD_TYPE=Release -DCUEWRIGHT_SANITIZED_TESTS=OFF
cmake --build build-bench

cd build
ctest --output-on-failure -j "$(nproc)"

#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in a release tree of their
# own (build-bench/) and runs every one. Arguments go to each benchmark
# program, e.g. --benchmark_repetitions=5 or --benchmark_filter=Save.
# tools/test.sh builds the same tree (with the tests and warnings as errors),
# so the options set there stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
fresh=()
[[ -f build-bench/CMakeCache.txt ]] || fresh=(-G Ninja)
cmake -S . -B build-bench "${fresh[@]}" -DCMAKE_BUILD_TYPE=Release -DCUEWRIGHT_BENCH=ON >/dev/null
cmake --build build-bench --target cuewright_benchmarks
for program in build-bench/bench/*_bench; do
  echo "== ${program##*/}"
  "$program" "$@"
done

#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in a release tree of their
# own (build-bench/) and runs every one. Arguments go to each benchmark
# program, e.g. --benchmark_repetitions=5 or --benchmark_filter=Save.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCUEWRIGHT_BENCH=ON -DCUEWRIGHT_TESTS=OFF >/dev/null
cmake --build build-bench --target cuewright_benchmarks
for program in build-bench/bench/*_bench; do
  echo "== ${program##*/}"
  "$program" "$@"
done

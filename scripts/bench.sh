#!/usr/bin/env bash
# Builds the benchmarks in Release (build/bench) and prints the table of speed ratios,
# every ratio measured in this one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache}
jobs=${BM_JOBS:-$(nproc)}

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBM_BUILD_TESTS=OFF -DBM_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build/bench -j "$jobs"
build/bench/bench/bm_bench_table

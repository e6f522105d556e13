#!/usr/bin/env bash
# Builds the whole suite from scratch (or incrementally) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-packages.sh"

build_dir=${BM_TEST_BUILD_DIR:-build/tests}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache}
export CTEST_OUTPUT_ON_FAILURE=1

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_BUILD_TESTS=ON
cmake --build "$build_dir"
ctest --test-dir "$build_dir" --output-on-failure --timeout 600

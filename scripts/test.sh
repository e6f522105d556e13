#!/usr/bin/env bash
# Builds the suite from scratch (or incrementally) and runs every test:
#   1. the unit, processor, editor and hosting suites (RelWithDebInfo);
#   2. the same suites, the host torture included, under AddressSanitizer + UndefinedBehaviorSanitizer;
#   3. the two-thread stresses again under ThreadSanitizer;
#   4. the saved-state fuzzer for a bounded time (clang, libFuzzer + ASan).
# Set BM_SKIP_SANITIZERS=1 to run step 1 only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-packages.sh"

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache}
export CTEST_OUTPUT_ON_FAILURE=1
# Tests that load whole plug-ins (which open devices and start flushers) work in a device
# namespace of their own, never on the user's devices.
export BM_VDEV_NAMESPACE=${BM_VDEV_NAMESPACE:-test-$$}
jobs=$(nproc)

step() { printf '\n==> %s\n' "$*"; }

step "Source format"
"$root/scripts/check-format.sh"

step "Build and run all tests"
cmake --preset default
cmake --build build/default -j "$jobs"
ctest --test-dir build/default --output-on-failure --timeout 900 -j "$jobs"

if [[ "${BM_SKIP_SANITIZERS:-0}" == 1 ]]; then
    exit 0
fi

step "All suites under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan
cmake --build build/asan -j "$jobs"
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    ctest --test-dir build/asan --output-on-failure --timeout 900 -j "$jobs"

step "Two-thread stresses under ThreadSanitizer"
cmake --preset tsan
cmake --build build/tsan -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build/tsan --output-on-failure --timeout 900 -R 'TwoThread|Stress'

step "Saved-state fuzzer (${BM_FUZZ_SECONDS:=60} s)"
cmake --preset fuzz
cmake --build build/fuzz -j "$jobs" --target bm_state_fuzzer
mkdir -p build/fuzz/corpus
build/fuzz/tests/fuzz/bm_state_fuzzer -max_total_time="$BM_FUZZ_SECONDS" -timeout=10 -print_final_stats=1 \
    build/fuzz/corpus tests/fuzz/seeds

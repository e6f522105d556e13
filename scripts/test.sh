#!/usr/bin/env bash
# Builds the suite from scratch (or incrementally) and runs every test:
#   1. the unit, processor, editor and hosting suites (RelWithDebInfo), then the real-time runs with
#      nothing else beside them;
#   2. the same suites but the real-time runs, the host torture included, under AddressSanitizer +
#      UndefinedBehaviorSanitizer (clang), and the saved-state fuzzer of that tree for a bounded time;
#   3. the two-thread stresses again under ThreadSanitizer (that tree builds only their programs).
# The tests carry ctest labels: quick (deterministic, no real time, no servers, no windows; for a
# fast check: ctest --test-dir build/default -L quick), realtime (runs that measure timing), stress
# (the two-thread stresses), long and slow.
# Set BM_SKIP_SANITIZERS=1 to run step 1 only. Set BM_DISCARD_TREES=1 to delete each build tree
# once its tests ran, so that only one tree is on disk at a time (CI, small disks).
#
# Every step runs even when an earlier one failed; the tests of a tree that did not build count
# as failed. The last line sums the steps up ("N passed, M failed"), and the exit status is
# non-zero when any of them failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache}
export CTEST_OUTPUT_ON_FAILURE=1
# Tests that load whole plug-ins (which open devices and start flushers) work in a device
# namespace of their own, never on the user's devices.
export BM_VDEV_NAMESPACE=${BM_VDEV_NAMESPACE:-test-$$}
jobs=$(nproc)

passed=0
failed=0
report=()
# Each step's output is kept, so that the summary can end with the last lines of those that failed.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failure_tails=()

# step NAME COMMAND...: runs one step and records its outcome and duration.
step() {
    local name=$1 start=$SECONDS outcome
    shift
    local log="$logs/${#report[@]}.log"
    printf '\n==> %s\n' "$name"
    if "$@" 2>&1 | tee "$log"; then
        outcome=passed
        passed=$((passed + 1))
    else
        outcome=FAILED
        failed=$((failed + 1))
        # The tests' own failure messages come last, nearest the summary that CI's tail keeps.
        failure_tails+=("$(printf '%s failed; its last lines:\n%s\nwhat its tests said:\n%s' "$name" \
            "$(tail -n 8 "$log")" "$(grep -E -A7 ': Failure$' "$log" | head -n 16)")")
    fi
    report+=("$(printf '%-7s %6ss  %s' "$outcome" $((SECONDS - start)) "$name")")
    [[ $outcome == passed ]]
}

# not_run NAME: a step that cannot run because the one it needs failed.
not_run() {
    failed=$((failed + 1))
    report+=("$(printf '%-7s %6s   %s (not run: its build failed)' FAILED - "$1")")
}

# discard_tree PRESET: frees the tree's disk space when asked to (BM_DISCARD_TREES=1).
discard_tree() {
    [[ "${BM_DISCARD_TREES:-0}" == 1 ]] && rm -rf "build/$1"
    return 0
}

summary() {
    ((${#failure_tails[@]})) && printf '\n==> %s\n' "${failure_tails[@]}"
    printf '\n==> Summary\n'
    printf '%s\n' "${report[@]}"
    printf '%d passed, %d failed\n' "$passed" "$failed"
    ((failed == 0))
}

# build PRESET [TARGET...]: configures and builds one tree (all of it when no target is named).
build() {
    local preset=$1
    shift
    local targets=()
    (($#)) && targets=(--target "$@")
    cmake --preset "$preset" >/dev/null &&
        cmake --build "build/$preset" -j "$jobs" "${targets[@]}"
}

# ctest is told which tests took longest last time (Testing/Temporary/CTestCostData.txt) and
# starts those first; the timeout is a backstop above the longest test's own.
run_tests() {
    local preset=$1
    shift
    ctest --test-dir "build/$preset" --output-on-failure --timeout 900 -j "$jobs" "$@"
}

# realtime_groups GROUPS COSTS LISTING: the test numbers of each group, one line a group, comma
# first. COSTS is ctest's timings file (a line: the test's name, a parameter's text perhaps after
# spaces, its runs and its seconds); LISTING has "NUMBER NAME" lines. Tests without a timing
# count a second, the longest timing of a name counts. The runs of a kind that keeps to one group
# go as one unit.
realtime_groups() {
    awk -v groups="$1" -v costs="$2" '
        BEGIN {
            while ((getline line < costs) > 0) {
                fields = split (line, field, " ")
                timing = field[fields] + 0
                if (fields >= 3 && timing > 0 && (!(field[1] in cost) || timing > cost[field[1]]))
                    cost[field[1]] = timing
            }
        }
        # A unit goes to one group whole: a kind that must stay together, or one test.
        {
            kind = $2 ~ /^PipeWire\./ ? "pipewire" : $2 ~ /InArdour/ ? "ardour" \
                 : $2 ~ /^(TwoStudios|RoomOfStudios)\./ ? "studios" : ""
            unit = kind != "" ? kind : $2
            if (!(unit in weight)) units[++n] = unit
            weight[unit] += ($2 in cost) ? cost[$2] : 1
            numbers[unit] = numbers[unit] "," $1
        }
        END {
            # The heaviest unit first, each into the group with the least so far.
            for (taken = 0; taken < n; taken++) {
                heaviest = 0
                for (i = 1; i <= n; i++)
                    if (!(i in done) && (heaviest == 0 || weight[units[i]] > weight[units[heaviest]])) heaviest = i
                done[heaviest] = 1
                best = 0
                for (g = 1; g < groups; g++) if (load[g] < load[best]) best = g
                members[best] = members[best] numbers[units[heaviest]]
                load[best] += weight[units[heaviest]]
            }
            for (g = 0; g < groups; g++) print members[g]
        }' "$3"
}

# The runs that measure timing (label realtime) each run alone on a machine of two cores. A
# machine with more runs a few at a time, nothing else beside them: groups of such runs side by
# side, each group one after another, the longest runs (by ctest's last timings) spread first.
# PipeWire's runs share one runtime folder, Ardour's one configuration, and the studios start up
# to four JACK servers each (JACK takes eight at most), so each of those kinds keeps to one group.
realtime_tests() {
    local preset=$1 groups=$((jobs / 5)) costs="build/$1/Testing/Temporary/CTestCostData.txt"
    ((groups < 1)) && groups=1
    [[ -f $costs ]] || costs=/dev/null
    local g
    local -a members=()
    mapfile -t members < <(realtime_groups "$groups" "$costs" \
        <(ctest --test-dir "build/$preset" -N -L realtime -LE slow | sed -n 's/^ *Test *#\([0-9]*\): \([^ ]*\).*$/\1 \2/p'))

    local -a pids=()
    for ((g = 0; g < groups; g++)); do
        [[ -n ${members[g]:-} ]] || continue
        ctest --test-dir "build/$preset" --output-on-failure --timeout 900 -I "0,0,0${members[g]}" >"$logs/realtime-$g.log" 2>&1 &
        pids+=($!)
    done
    local status=0
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
    for ((g = 0; g < groups; g++)); do
        [[ -f $logs/realtime-$g.log ]] && { printf '\n-- real-time group %d of %d\n' $((g + 1)) "$groups"; cat "$logs/realtime-$g.log"; }
    done
    return $status
}

asan_tests() {
    # The runs that measure timing (labels realtime, long) test timing, not memory: the first tier has them.
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" run_tests asan -LE 'slow|long|realtime'
}

tsan_stresses() {
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_tests tsan -L stress
}

run_fuzzer() {
    mkdir -p build/asan/fuzz-corpus &&
        build/asan/tests/fuzz/bm_state_fuzzer -max_total_time="$BM_FUZZ_SECONDS" -timeout=10 -print_final_stats=1 -artifact_prefix=build/asan/ \
            build/asan/fuzz-corpus tests/fuzz/seeds
}

printf 'Free disk space: %s\n' "$(df -h --output=avail "$root" | tail -n 1 | tr -d ' ')"

if ! step "Packages" "$root/scripts/install-packages.sh"; then
    summary
    exit 1
fi

step "Source format" "$root/scripts/check-format.sh"

# The slow tests (label slow: minutes in real time across processes, glitch-free only on a
# machine that never stalls its threads for tens of milliseconds) are run by hand:
# ctest --test-dir build/default -L slow
if step "Build" build default; then
    step "All tests but the real-time runs" run_tests default -LE 'slow|realtime'
    step "The real-time runs" realtime_tests default
else
    not_run "All tests but the real-time runs"
    not_run "The real-time runs"
fi
discard_tree default

if [[ "${BM_SKIP_SANITIZERS:-0}" != 1 ]]; then
    : "${BM_FUZZ_SECONDS:=60}"
    if step "Build under AddressSanitizer + UndefinedBehaviorSanitizer" build asan; then
        step "All tests under AddressSanitizer + UndefinedBehaviorSanitizer" asan_tests
        step "Saved-state fuzzer (${BM_FUZZ_SECONDS} s)" run_fuzzer
    else
        not_run "All tests under AddressSanitizer + UndefinedBehaviorSanitizer"
        not_run "Saved-state fuzzer (${BM_FUZZ_SECONDS} s)"
    fi
    discard_tree asan

    if step "Build the stresses under ThreadSanitizer" build tsan bm_stress_programs; then
        step "Two-thread stresses under ThreadSanitizer" tsan_stresses
    else
        not_run "Two-thread stresses under ThreadSanitizer"
    fi
    discard_tree tsan
fi

summary

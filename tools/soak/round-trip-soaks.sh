#!/usr/bin/env bash
# The round trip's fixed cushions against the adapting ones, side by side for as long as asked:
# four chains Brindlemoor Send -> "To BM" -> companion loop -> "From BM" -> Brindlemoor Receive,
# each in a device namespace of its own, so that one disturbance of the machine reaches all four
# at the same instant:
#   loop-fixed      devices at a fixed loopback latency of 2048 frames, bmdev loop
#   loop-adaptive   devices as installed by default (adapting), bmdev loop
#   jack-fixed      devices at 2048 frames, bmdev jack with --cushion 6144 on a private JACK server
#   jack-adaptive   devices and bmdev jack as they start by default
# and the baseline (the companion's player and recorder on one device, no host). Each chain's
# log ends with its glitches and its round trip over the run (a click every 10 s).
#
#   tools/soak/round-trip-soaks.sh BUILD_TREE SECONDS LOG_FOLDER [--rate HZ] [--block FRAMES]
#
# BUILD_TREE holds bm_soak and bmdev (tools/soak, tools/bmdev); the bundles come from ~/.vst3.
# jackd and jack_connect must be installed (scripts/install-packages.sh).
set -euo pipefail
tree=$(realpath "${1:?build tree}")
seconds=${2:?seconds}
logs=$(realpath -m "${3:?log folder}")
shift 3
soak_options=(--seconds "$seconds" --rate 44100 --block 512)
(($#)) && soak_options=(--seconds "$seconds" "$@")

bmdev="$tree/tools/bmdev/bmdev"
soak="$tree/tools/soak/bm_soak"
mkdir -p "$logs"
companions=()

chains=(loop-fixed loop-adaptive jack-fixed jack-adaptive baseline)

# However the run ends: the companions stopped (they leave silence behind), the devices and the
# JACK servers' leftovers removed.
stop_all() {
    for pid in "${companions[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    for chain in "${chains[@]}"; do
        BM_VDEV_NAMESPACE="soak-$chain-$$" "$bmdev" uninstall >/dev/null 2>&1 || true
        rm -f /dev/shm/jack_sem.*_"soak-$chain-$$"_* # what a JACK server ended with its clients leaves
    done
}
trap stop_all EXIT
trap "exit 130" INT TERM

# jack_chain NAMESPACE CUSHION_OPTION...: a private JACK server named after the namespace, and
# bmdev jack in it with "To BM n" linked to "From BM n".
jack_chain() {
    local server=$1
    shift
    jackd -n "$server" -d dummy -r 48000 -p 256 >"$logs/$server-jackd.log" 2>&1 &
    companions+=($!)
    for _ in $(seq 50); do jack_lsp -s "$server" >/dev/null 2>&1 && break; sleep 0.1; done
    BM_VDEV_NAMESPACE=$server "$bmdev" jack "To BM" "From BM" --server "$server" "$@" >"$logs/$server-bmdev-jack.log" 2>&1 &
    companions+=($!)
    for _ in $(seq 50); do jack_lsp -s "$server" | grep -q "bmdev:To BM 1" && break; sleep 0.1; done
    for channel in 1 2; do jack_connect -s "$server" "bmdev:To BM $channel" "bmdev:From BM $channel"; done
}

for chain in "${chains[@]}"; do
    namespace="soak-$chain-$$"
    latency=()
    [[ $chain == *-fixed || $chain == baseline ]] && latency=(--latency 2048)
    BM_VDEV_NAMESPACE=$namespace "$bmdev" install "${latency[@]}" >/dev/null
    case $chain in
        loop-*)
            BM_VDEV_NAMESPACE=$namespace "$bmdev" loop "To BM" "From BM" >"$logs/$chain-bmdev-loop.log" 2>&1 &
            companions+=($!) ;;
        jack-fixed) jack_chain "$namespace" --cushion 6144 ;;
        jack-adaptive) jack_chain "$namespace" ;;
    esac
done

uptime | tee "$logs/load-at-start.txt"
soaks=()
for chain in "${chains[@]}"; do
    namespace="soak-$chain-$$"
    if [[ $chain == baseline ]]; then
        BM_VDEV_NAMESPACE=$namespace "$soak" device-loop --seconds "$seconds" >"$logs/$chain.log" 2>&1 &
    else
        BM_VDEV_NAMESPACE=$namespace "$soak" send-receive-round-trip "${soak_options[@]}" >"$logs/$chain.log" 2>&1 &
    fi
    soaks+=($!)
done

status=0
for pid in "${soaks[@]}"; do wait "$pid" || status=1; done
uptime | tee "$logs/load-at-end.txt"
exit $status

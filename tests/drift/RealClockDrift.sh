#!/usr/bin/env bash
# Talkback, and Send into Receive, hosted in real time at 44.1 kHz from their bundles with the
# devices' clock 1000 ppm fast and then 1000 ppm slow: the soak's watches hear no hole and no
# phase jump after priming, in the host and at each device.
#   RealClockDrift.sh BM_SOAK BMDEV SECONDS BUNDLE_LIBRARY...
set -euo pipefail
soak=$1 bmdev=$2 seconds=$3
shift 3

# The soak takes its bundles from one folder.
folder=$(mktemp -d)
export BM_VDEV_NAMESPACE=${BM_VDEV_NAMESPACE:-test}-real-clock-$$
trap '"$bmdev" uninstall >/dev/null 2>&1 || true; rm -rf "$folder"' EXIT
for library in "$@"; do
    ln -s "$(cd "$(dirname "$library")/../.." && pwd)" "$folder/"
done

status=0
for ppm in +1000 -1000; do
    "$bmdev" uninstall >/dev/null
    "$bmdev" install --clock-ppm "$ppm"
    for route in talkback send-receive; do
        echo "==> $route, the devices' clock $ppm ppm"
        "$soak" "$route" --seconds "$seconds" --rate 44100 --vst3-dir "$folder" || status=1
    done
done
exit $status

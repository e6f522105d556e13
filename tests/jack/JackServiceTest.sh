#!/usr/bin/env bash
# The set-up's user unit for bmdev jack: installed into a configuration folder of the test's own,
# a unit systemd accepts, and its command brings the devices up as ports of a JACK server (a
# private one, dummy backend) and ends cleanly on the stop systemd sends.
#   JackServiceTest.sh INSTALL-SCRIPT BMDEV
set -euo pipefail
install_script=$1
bmdev=$2
folder=$(mktemp -d)
server="bm-service-$$"
export XDG_CONFIG_HOME="$folder/config" BM_VDEV_NAMESPACE="service-$$" JACK_DEFAULT_SERVER="$server"
jackd_pid=""
bridge_pid=""
cleanup() {
    [[ -n "$bridge_pid" ]] && kill "$bridge_pid" 2> /dev/null || true
    [[ -n "$jackd_pid" ]] && kill "$jackd_pid" 2> /dev/null || true
    wait 2> /dev/null || true
    "$bmdev" uninstall > /dev/null 2>&1 || true
    rm -rf "$folder" /dev/shm/jack_sem.*_"$server"_* 2> /dev/null || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v jackd > /dev/null || { echo "jackd is not installed (Debian package jackd2): skipped"; exit 0; }

"$install_script" "$bmdev" --no-start > "$folder/install.log"
unit="$XDG_CONFIG_HOME/systemd/user/bmdev-jack.service"
[[ -f "$unit" ]] || fail "no unit at $unit"
grep -q "^Restart=on-failure" "$unit" || fail "the unit does not restart the bridge"
grep -q "^StartLimitIntervalSec=0" "$unit" || fail "the unit gives up on a server that comes late"
if command -v systemd-analyze > /dev/null; then
    systemd-analyze verify "$unit" || fail "systemd refuses the unit"
fi

exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
[[ "$exec_start" == *"$(realpath "$bmdev") jack" ]] || fail "the unit runs '$exec_start'"

"$bmdev" install > /dev/null
jackd --name "$server" -d dummy -r 48000 -p 256 > "$folder/jackd.log" 2>&1 &
jackd_pid=$!
for _ in $(seq 100); do jack_lsp -s "$server" > /dev/null 2>&1 && break; sleep 0.05; done

# The unit's own command line, as systemd runs it.
read -r -a command <<< "$exec_start"
"${command[@]}" > "$folder/bridge.log" 2>&1 &
bridge_pid=$!
for _ in $(seq 200); do
    [[ $(jack_lsp -s "$server" 2> /dev/null | grep -c '^bmdev:') == 8 ]] && break
    sleep 0.05
done
[[ $(jack_lsp -s "$server" | grep -c '^bmdev:') == 8 ]] || fail "the unit's command shows no ports: $(cat "$folder/bridge.log")"

kill -TERM "$bridge_pid"
wait "$bridge_pid" || fail "the bridge ended badly on systemd's stop"
bridge_pid=""
echo "the unit installs, and its command brings up the ports and stops cleanly"

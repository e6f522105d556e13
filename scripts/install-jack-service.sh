#!/usr/bin/env bash
# Installs a systemd user unit that keeps `bmdev jack` running beside the user's audio server, so
# that the companion's ports are there whenever the server is; bmdev jack waits for a server that
# restarts and restores its links. On PipeWire the unit runs it through pw-jack. Then enables and
# starts the unit, where the user's systemd runs (--no-start leaves that to the user).
#   scripts/install-jack-service.sh BMDEV [--no-start]
set -euo pipefail

bmdev=$(realpath "${1:?the path of bmdev}")
start=1
[[ "${2:-}" == "--no-start" ]] && start=0
[[ -x "$bmdev" ]] || { echo "not a program: $bmdev" >&2; exit 2; }

unit_dir="${XDG_CONFIG_HOME:-$HOME/.config}/systemd/user"
unit="$unit_dir/bmdev-jack.service"

# PipeWire's JACK when the user's PipeWire is how JACK programs reach audio; jackd otherwise.
launcher=""
after="jack.service"
server="jackd"
if command -v pw-jack > /dev/null && systemctl --user cat pipewire.service > /dev/null 2>&1; then
    launcher="$(command -v pw-jack) "
    after="pipewire.service"
    server="PipeWire, through pw-jack"
fi

mkdir -p "$unit_dir"
cat > "$unit" <<UNIT
[Unit]
Description=Brindlemoor companion devices as JACK ports (bmdev jack)
After=$after
# With no server yet (jackd started later by hand), systemd tries again every two seconds, for good.
StartLimitIntervalSec=0

[Service]
ExecStart=$launcher$bmdev jack
Environment=BM_VDEV_NAMESPACE=${BM_VDEV_NAMESPACE:-default}
Restart=on-failure
RestartSec=2

[Install]
WantedBy=default.target
UNIT
echo "Installed $unit (for $server)"

if ((start == 0)); then
    echo "Start it with: systemctl --user daemon-reload && systemctl --user enable --now bmdev-jack.service"
elif systemctl --user daemon-reload 2> /dev/null; then
    # A restart, so that a bridge already running is the one just installed.
    systemctl --user enable bmdev-jack.service
    systemctl --user restart bmdev-jack.service
    echo "Started: systemctl --user status bmdev-jack.service shows its status line."
else
    echo "No systemd user session here: start it with 'systemctl --user enable --now bmdev-jack.service' once logged in."
fi

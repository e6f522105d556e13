#!/usr/bin/env bash
# The first command on a fresh machine. For this user, without root except for apt-get:
#   1. installs every package the suite needs (Debian names, scripts/install-packages.sh);
#   2. builds the suite in Release and installs it (scripts/install.sh): the VST3 bundles into
#      ~/.vst3, the LV2 bundles into ~/.lv2, the flushers BMtbFlush and BMsFlush and the stand-in
#      bundles into ~/.local/lib/brindlemoor, bmdev and bm_demo into ~/.local/bin;
#   3. installs the four virtual devices (bmdev install);
#   4. runs the demonstration (bm_demo): audio through the installed plug-ins and back.
# Running it again redoes only what changed. --no-demo stops after step 3; --prefix DIR installs
# under DIR instead (as scripts/install.sh --prefix does); --jack-service also installs and
# starts a systemd user unit that keeps `bmdev jack` running (scripts/install-jack-service.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

run_demo=1
jack_service=0
install_options=()
bin_dir="$HOME/.local/bin"
vst3_dir="$HOME/.vst3"
while (($#)); do
    case "$1" in
        --no-demo) run_demo=0; shift ;;
        --jack-service) jack_service=1; shift ;;
        --prefix)
            prefix=$(realpath -m "${2:?--prefix needs a folder}"); shift 2
            install_options=(--prefix "$prefix"); bin_dir="$prefix/bin"; vst3_dir="$prefix/lib/vst3" ;;
        -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
    esac
done

step() { printf '\n==> %s\n' "$*"; }
fail() { printf '\nsetup failed: %s\n' "$*" >&2; exit 1; }

step "1/4 Packages"
"$root/scripts/install-packages.sh" || fail "a package could not be installed (see apt-get's message above)"
echo "All packages are installed."

step "2/4 Release build and install"
"$root/scripts/install.sh" "${install_options[@]}" || fail "the build or the install did not finish (see above)"

step "3/4 Virtual devices (namespace \"${BM_VDEV_NAMESPACE:-default}\")"
[[ -x "$bin_dir/bmdev" ]] || fail "bmdev is missing from $bin_dir"
"$bin_dir/bmdev" install || fail "bmdev could not install the devices"

if ((jack_service)); then
    "$root/scripts/install-jack-service.sh" "$bin_dir/bmdev" || fail "the bmdev jack service could not be installed"
fi

case ":$PATH:" in
    *":$bin_dir:"*) ;;
    *) echo "Note: $bin_dir is not on your PATH; add it to run bmdev and bm_demo by name." ;;
esac

if ((run_demo == 0)); then
    exit 0
fi

step "4/4 Demonstration: the installed plug-ins carry a tone to the companion and back"
"$bin_dir/bm_demo" --vst3-dir "$vst3_dir" --bmdev "$bin_dir/bmdev" || fail "the demonstration failed (reasons above)"

printf '\nSet-up done. Put the plug-ins on tracks in your DAW (see README.md) and use bmdev as the companion.\n'

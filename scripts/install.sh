#!/usr/bin/env bash
# Builds the suite in Release and installs it.
#
#   scripts/install.sh                 for this user, without root: VST3 bundles into ~/.vst3,
#                                      LV2 bundles into ~/.lv2, the flusher into
#                                      ~/.local/lib/brindlemoor and the stand-in bundles of the
#                                      closed format into ~/.local/lib/brindlemoor/aax
#   scripts/install.sh --prefix DIR    everything under DIR: DIR/lib/vst3 (VST3 bundles),
#                                      DIR/lib/lv2 (LV2 bundles), DIR/lib/brindlemoor (flusher),
#                                      DIR/lib/brindlemoor/aax
#                                      (with sudo when DIR is not writable, e.g. /usr/local)
#
# The flusher folder is compiled into the plug-ins, so the prefix is a build setting: installing
# with another prefix rebuilds the plug-ins for it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

prefix=""
while (($#)); do
    case "$1" in
        --prefix) prefix=$(realpath -m "${2:?--prefix needs a folder}"); shift 2 ;;
        --prefix=*) prefix=$(realpath -m "${1#--prefix=}"); shift ;;
        -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
    esac
done

if [[ -n "$prefix" ]]; then
    vst3_dir="$prefix/lib/vst3"
    lv2_dir="$prefix/lib/lv2"
else
    prefix="$HOME/.local"
    vst3_dir="$HOME/.vst3"
    lv2_dir="$HOME/.lv2"
fi

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache}
build=build/release
flusher_dir="$prefix/lib/brindlemoor"
# LIBDIR pinned to lib: with the /usr prefix, Debian's default (lib/<multiarch>) would move the
# flusher folder away from the one this script promises.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBM_BUILD_TESTS=OFF -DBM_BUILD_BENCHMARKS=OFF \
    -DBM_FLUSHERS_IN_BUILD_TREE=OFF -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBM_VST3_INSTALL_DIR="$vst3_dir" -DBM_LV2_INSTALL_DIR="$lv2_dir"
cmake --build "$build" -j "$(nproc)"

sudo_cmd=()
mkdir -p "$prefix" 2>/dev/null || true
if [[ $(id -u) -ne 0 && ! -w "$prefix" ]]; then
    sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" cmake --install "$build" --strip

echo
echo "Installed:"
find "$vst3_dir" "$lv2_dir" "$flusher_dir" -mindepth 1 -maxdepth 2 \
     \( -name '*.vst3' -o -name 'Brindlemoor*.lv2' -o -name '*.aaxplugin' -o -name 'BM*Flush' \) 2>/dev/null |
    sort | sed 's#^#  #'
find "$prefix/bin" -maxdepth 1 \( -name bmdev -o -name bm_demo \) 2>/dev/null | sort | sed 's#^#  #'

# A plug-in that closes starts its flusher from the folder compiled into it: both must agree.
for pair in "Brindlemoor Talkback:BMtbFlush" "Brindlemoor Send:BMsFlush"; do
    plugin=${pair%%:*} flusher=${pair##*:}
    for library in "$vst3_dir/$plugin.vst3/Contents/x86_64-linux/$plugin.so" "$lv2_dir/$plugin.lv2/$plugin.so"; do
        # The folder is a string of its own in the library: a line of `strings` that ends with it.
        if ! strings -a "$library" | awk -v d="$flusher_dir" 'substr($0, length($0) - length(d) + 1) == d { found = 1 } END { exit !found }'; then
            echo "error: $library does not start its flusher from $flusher_dir" >&2
            exit 1
        fi
    done
    if [[ ! -x "$flusher_dir/$flusher" ]]; then
        echo "error: $flusher is missing from $flusher_dir, where $plugin starts it" >&2
        exit 1
    fi
done
echo "Flushers BMtbFlush and BMsFlush are in $flusher_dir, where the plug-ins start them."

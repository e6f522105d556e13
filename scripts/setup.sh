#!/usr/bin/env bash
# Installs every package the suite needs and builds it in Release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-packages.sh"

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBM_BUILD_TESTS=OFF -DBM_BUILD_BENCHMARKS=OFF
cmake --build build/release -j "$(nproc)"

echo
echo "Built the five plug-ins:"
find build/release/plugins -name '*.vst3' -maxdepth 5 -type d | sed 's#^#  #'

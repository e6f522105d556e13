#!/usr/bin/env bash
# Installs, by Debian package name, everything the suite needs to build, test and run.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache mold lld pkg-config clang clang-format
    juce-modules-source fonts-open-sans
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb
    ardour lilv-utils jalv jackd2 jacktrip liblilv-dev libjack-jackd2-dev
    pipewire pipewire-bin pipewire-jack
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs the Debian packages this program needs to build, test and run.
# Quiet when everything is already there; installs only what is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config make
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libsdl2-dev libsdl2-mixer-dev
    libfluidsynth-dev timgm6mb-soundfont
    libespeak-ng-dev espeak-ng-data libmecab-dev mecab mecab-ipadic-utf8
    fonts-ipafont-gothic fonts-ipafont-mincho fonts-dseg
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    xvfb xdotool imagemagick x11-utils libx11-dev libxcb1-dev libxcb-damage0-dev
    libzint-dev zbar-tools qt6-translations-l10n
    desktop-file-utils appstream dpkg-dev file libzip-dev zlib1g-dev groff-base man-db libxml2-utils
    libpng-dev libfontconfig-dev
    libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

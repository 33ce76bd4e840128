#!/usr/bin/env bash
# Installs the Debian packages the whole program and its tests need, and only
# those that are missing, so a second run takes a second or two.
set -euo pipefail

PACKAGES=(
  cmake g++ pkgconf libtinyxml-dev libpoco-dev libevent-dev zlib1g-dev
  libminizip-dev libfreetype-dev freeglut3-dev libglu1-mesa-dev libfreeimage-dev
  libglew-dev libopenal-dev libvorbis-dev libsndfile1-dev libgtest-dev
  libgmock-dev googletest libbenchmark-dev xvfb xauth xdotool libgl1-mesa-dri
  mesa-utils fonts-dejavu-core imagemagick zip unzip python3 libssl-dev sox
  vorbis-tools clang libclang-rt-14-dev valgrind gdb ccache libevdev-dev libegl-dev
  python3-pil glslang-tools fonts-noto-color-emoji lld libxml2-utils python3-babel
  python3-pyphen hyphen-en-us hyphen-ru libwebkit2gtk-4.1-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# npm comes with most machine images; on a bare Debian it does not.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q "${missing[@]}"

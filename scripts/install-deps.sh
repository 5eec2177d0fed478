#!/usr/bin/env bash
# Installs every Debian package the tree needs to build, run and test.
# Idempotent: when all packages are present it only checks and returns.
set -euo pipefail

packages=(
  # tool chain
  build-essential g++ cmake ninja-build ccache pkg-config git clang-format
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # fuzz targets: clang's libFuzzer and sanitizer runtimes, and the symbolizer of their reports
  clang libclang-rt-14-dev llvm
  # outside checks
  tshark aravis-tools ffmpeg python3-pil python3-numpy python3-ezdxf python3-opencv poppler-utils
  libtiff-tools pngcheck strace
  # the real pointer on an X server of its own
  xvfb xdotool
  # windows and drawing
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-wqy-zenhei fonts-dejavu-core
  # the X events the window layer watches (windows destroyed by another program)
  libxcb1-dev
  # the program used as a person uses it on that X server: a window manager, the X utilities
  # and Qt's X platform plugin
  openbox x11-utils qt6-qpa-plugins
  # screenshots of the overlay windows over live video and their comparison
  imagemagick
  # codecs
  libjpeg62-turbo-dev libpng-dev libtiff-dev zlib1g-dev
  # Office workbooks, and the checkers of the written workbooks and documents
  libxlsxwriter-dev python3-openpyxl python3-docx libreoffice-calc-nogui libreoffice-writer-nogui
  # benchmark references
  libopencv-dev libjpeg-turbo-progs libgstreamer1.0-dev gstreamer1.0-plugins-base
  # desktop integration checks
  desktop-file-utils shared-mime-info
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

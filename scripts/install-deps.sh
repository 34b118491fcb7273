#!/usr/bin/env bash
# Installs from Debian's packages whatever the build, the tests and the
# program need and this machine lacks. Runs apt-get with sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev zlib1g-dev
  fonts-dejavu-core xvfb xauth locales
  # The weather feed for FlightGear: Qt's HTTP server, whose CMake files
  # need those of Qt's WebSockets, which its package does not pull in.
  qt6-httpserver-dev qt6-websockets-dev
  # The tests read the reports we write with FlightGear's own parser.
  libsimgear-dev
  # Making and checking the Debian package (tests/package).
  dpkg-dev desktop-file-utils appstream lintian bash-completion man-db
  # The tests read printed PDFs back (pdftotext, pdfinfo) and the map's SVG
  # files (rsvg-convert).
  poppler-utils librsvg2-bin
)
if [[ "${1:-}" == "--dev" ]]; then
  # Tools for fuzzing, screenshots, reading printed PDFs back and memory
  # checks of a build without sanitizers.
  packages+=(clang libclang-rt-14-dev imagemagick poppler-utils xdotool valgrind)
fi

# Installed, or provided by an installed package (some builds of nodejs
# bring npm with them and conflict with Debian's npm).
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' && return 0
  dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null | grep '^install ok installed|' | cut -d'|' -f2 |
    tr ',' '\n' | sed -e 's/ *(.*//' -e 's/^ *//' | grep -qx -- "$1"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

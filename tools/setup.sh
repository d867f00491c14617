#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Cuewright needs.
# Quick when everything is already there: apt is only asked when a package is missing.
# Pass --screenshots to also get what is needed to look at the program under Xvfb
# with a window manager.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev
  libqscintilla2-qt6-dev
  fonts-dejavu-core   # the fonts the program names, also for the window tests
  libgtest-dev libgmock-dev libbenchmark-dev
  libgif-dev          # writing animated GIFs
  zlib1g-dev          # unpacking packed pictures within a bound
  tshark              # Wireshark's decoders read back the live output's packets in the tests
  # Checking the installation as the desktop reads it, and the Debian package.
  desktop-file-utils appstream libxml2-utils shared-mime-info xdg-utils libfile-mimeinfo-perl dpkg-dev file
)
if [[ "${1:-}" == "--screenshots" ]]; then
  packages+=(xvfb imagemagick xdotool openbox)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# tshark asks whether users may capture; the tests only read files.
if [[ " ${missing[*]} " == *" tshark "* ]]; then
  echo "wireshark-common wireshark-common/install-setuid boolean false" | $SUDO debconf-set-selections
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building and testing Carrowen need, when missing.
# Safe to run again; runs apt-get as root, or through sudo otherwise.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libcrypt-dev
  libcpp-httplib-dev libcli11-dev libicu-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils appstream mandoc dpkg-dev file
  libnm-dev libsecret-1-dev libglib2.0-dev
  dbus-daemon python3-dbusmock gnome-keyring
  clang libclang-rt-dev llvm
  # The tray application: Qt 6 Widgets, D-Bus and Test, the SVG icon loader, a private
  # session bus for its tests, and Xvfb with a font for its screenshots.
  qt6-base-dev libqt6svg6 xvfb xauth fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"

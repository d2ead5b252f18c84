#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the tray's panel (idle, during a handoff, after success with the hotel sign-in,
# after a failure) and the settings window, in English and Italian, over the demo, to
# docs/screenshots/*.png. Runs on a virtual display (Xvfb), so no desktop is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target carrowen-screenshots

folder=docs/screenshots
mkdir -p "$folder"
rm -f "$folder"/*.png
# A fixed language environment and no user settings: the program chooses each language
# itself, and the demo never reads or writes the user's own files.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
env -i PATH="$PATH" HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" \
  XDG_RUNTIME_DIR="$scratch" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" build/tools/screenshots/carrowen-screenshots "$folder"

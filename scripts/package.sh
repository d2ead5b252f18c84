#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the plain build in build/ (the one scripts/test.sh makes):
# build/package/carrowen_<version>-1_<architecture>.deb. Install it with
#   sudo apt install ./build/package/carrowen_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target installed-programs
rm -rf build/package
cpack --config build/CPackConfig.cmake

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries Carrowen without a router: installs what is missing, builds the `carrowen` command
# and runs its demo, a whole handoff against a simulated laptop, GL.iNet router and hotel.
#   scripts/demo.sh                 the demo, in the language of the environment (LANG)
#   scripts/demo.sh --fail          options are passed on to `carrowen demo` (see --help)
# Without a terminal it runs through without asking anything.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh

# The same build directory and options as scripts/test.sh, so the two share their work.
build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j "$(nproc)" --target carrowen

exec "$build/cli/carrowen" demo "$@"

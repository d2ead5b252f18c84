#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, configures, builds and runs every test.
#   scripts/test.sh              plain build in build/
#   CARROWEN_SANITIZE=1 scripts/test.sh        AddressSanitizer + UBSan build in build-sanitize/
#   CARROWEN_SANITIZE=thread scripts/test.sh   ThreadSanitizer build in build-tsan/
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh

if [ "${CARROWEN_SANITIZE:-0}" = "thread" ]; then
  build=build-tsan
  extra=(-DCARROWEN_TSAN=ON -DCARROWEN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
elif [ "${CARROWEN_SANITIZE:-0}" = "1" ]; then
  build=build-sanitize
  extra=(-DCARROWEN_SANITIZE=ON -DCARROWEN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  build=build
  extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

cmake -S . -B "$build" -G Ninja "${extra[@]}"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300

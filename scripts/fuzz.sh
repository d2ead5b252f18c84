#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan; only the core and the
# targets) in build-fuzz/, replays the kept reproducers, then fuzzes each target for a
# bounded time on a working copy of its seed corpus and prints executions per target.
#   scripts/fuzz.sh                   every target, 20 seconds each
#   scripts/fuzz.sh 600 JSON Asus     600 seconds each for the named targets
#   FUZZ_JOBS=2 scripts/fuzz.sh ...   that many targets at a time
# A finding stops the script; its input is in build-fuzz/artifacts/. Keep it under
# tests/fuzz/regressions/<target>/ once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=(JSON Preferences WiFiQRCode WiFiCardText MACAddress URL InternetProbe GLiNet OpenWrt Asus)
fi
jobs=${FUZZ_JOBS:-1}

scripts/bootstrap.sh

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCARROWEN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"

# Inputs larger than libFuzzer's default: deep nesting and long card lines need room.
max_len() {
  case "$1" in
    MACAddress) echo 4096 ;;
    WiFiQRCode | WiFiCardText | URL | InternetProbe) echo 65536 ;;
    *) echo 300000 ;;
  esac
}

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/artifacts" "$build/logs"

# The kept reproducers of earlier findings must all pass before anything new is tried.
for target in "${targets[@]}"; do
  if [ -d "tests/fuzz/regressions/$target" ]; then
    "$build/tests/fuzz/fuzz_$target" tests/fuzz/regressions/"$target"/* >/dev/null 2>&1 || {
      echo "fuzz_$target: a kept reproducer fails again" >&2
      "$build/tests/fuzz/fuzz_$target" tests/fuzz/regressions/"$target"/*
      exit 1
    }
  fi
done

run() {
  local target=$1
  local corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
    -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" \
    "$corpus" "tests/fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1
}

failed=()
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run "$target" &
  running=$((running + 1))
done
wait || true

for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  if ! grep -q '^Done [0-9]* runs' "$log"; then
    failed+=("$target")
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  printf '%-14s %12s execs %8s exec/s\n' "$target" "$runs" "$rate"
done
if [ ${#failed[@]} -gt 0 ]; then
  for target in "${failed[@]}"; do
    tail -n 60 "$build/logs/$target.log"
    echo "fuzz_$target: finding, see $build/logs/$target.log and $build/artifacts/" >&2
  done
  exit 1
fi

#!/usr/bin/env bash
# The fuzz targets for longer, by hand: one target per core at a time, an hour each unless
# told otherwise. The grown corpora stay in build-fuzz/corpus/ for the next run.
#   scripts/fuzz-long.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-3600}
shift || true
FUZZ_JOBS=${FUZZ_JOBS:-$(nproc)} exec scripts/fuzz.sh "$seconds" "$@"

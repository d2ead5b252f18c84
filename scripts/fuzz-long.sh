#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz targets for longer, by hand: one target per core at a time, an hour each unless
# told otherwise. The grown corpora stay in build-fuzz/corpus/ for the next run.
#   scripts/fuzz-long.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-3600}
shift || true
FUZZ_JOBS=${FUZZ_JOBS:-$(nproc)} exec scripts/fuzz.sh "$seconds" "$@"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory and wake-ups of an idle carrowen-tray after start-up. The program runs
# against a private D-Bus daemon with the mocked NetworkManager, notification daemon and an
# unlocked gnome-keyring, with its settings in a temporary directory; the machine's own buses
# and settings are never touched. From the repository root, after building:
#   bench/tray/idle.sh [build-dir] [seconds]          offscreen platform
#   CARROWEN_BENCH_XVFB=1 bench/tray/idle.sh ...        under xvfb-run, with a mocked tray
#                                                       host, so the icon is shown
# Wake-ups are the voluntary and involuntary context switches of all the program's threads
# over the measured window, per thread and in total, scaled to one minute.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
seconds=${2:-60}
program="$PWD/$build/app/tray/carrowen-tray"
[ -x "$program" ] || { echo "build carrowen-tray first ($program)" >&2; exit 1; }

if [ "${CARROWEN_BENCH_XVFB:-0}" = 1 ] && [ -z "${CARROWEN_BENCH_IN_XVFB:-}" ]; then
  exec env CARROWEN_BENCH_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
    "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/config" "$work/data" "$work/run"
chmod 700 "$work/run"

dbus-daemon --config-file=tests/support/test-bus.conf --nofork --print-address=1 \
  >"$work/address" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.05; done
address=$(head -n1 "$work/address")
export DBUS_SESSION_BUS_ADDRESS="$address" DBUS_SYSTEM_BUS_ADDRESS="$address"
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/run"
[ "${CARROWEN_BENCH_IN_XVFB:-}" = 1 ] || export QT_QPA_PLATFORM=offscreen

owned() {
  dbus-send --bus="$address" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q "boolean true"
}
wait_for() {
  for _ in $(seq 400); do owned "$1" && return 0; sleep 0.05; done
  echo "$1 did not appear on the private bus" >&2
  exit 1
}

/usr/bin/python3 -m dbusmock --system --template tests/support/networkmanager_template.py \
  -p '{"Version": "1.42.4"}' >"$work/networkmanager.log" 2>&1 &
pids+=($!)
/usr/bin/python3 -m dbusmock --template notification_daemon >"$work/notifications.log" 2>&1 &
pids+=($!)
printf bench | gnome-keyring-daemon --foreground --unlock --components=secrets \
  >"$work/keyring.log" 2>&1 &
pids+=($!)
if [ "${CARROWEN_BENCH_IN_XVFB:-}" = 1 ]; then
  # A desktop's tray host, so that the icon is there as on a real desktop.
  /usr/bin/python3 -m dbusmock -l "$work/watcher.log" \
    --template tests/tray/statusnotifierwatcher_template.py >/dev/null 2>&1 &
  pids+=($!)
  wait_for org.kde.StatusNotifierWatcher
fi
wait_for org.freedesktop.NetworkManager
wait_for org.freedesktop.Notifications
wait_for org.freedesktop.secrets

"$program" >"$work/tray.log" 2>&1 &
tray=$!
pids+=("$tray")
wait_for com.quillmere.carrowen
# The start-up sequence (refreshes, first-start note, worker threads going idle) settles.
sleep "${CARROWEN_BENCH_SETTLE:-35}"

switches() { # per thread: "tid name count"
  for task in /proc/"$tray"/task/*; do
    local tid name count
    tid=${task##*/}
    name=$(cat "$task/comm" 2>/dev/null) || continue
    count=$(awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s}' "$task/status" \
      2>/dev/null) || continue
    printf '%s\t%s\t%s\n' "$tid" "$name" "$count"
  done
}
switches >"$work/before"
sleep "$seconds"
switches >"$work/after"

echo "carrowen-tray idle, ${seconds} s measured after start-up"
if grep -q RegisterStatusNotifierItem "$work/watcher.log" 2>/dev/null; then
  echo "shown as a tray icon"
else
  echo "no tray: the panel is open as a window"
fi
grep -E '^(VmRSS|VmHWM|RssAnon|RssFile|Threads)' /proc/"$tray"/status
# What the program costs beside the libraries it shares with the rest of the desktop.
grep -E '^(Pss|Pss_Anon|Pss_File):' /proc/"$tray"/smaps_rollup
echo "wake-ups per minute, by thread:"
join -t $'\t' -a 2 -e 0 -o 2.1,2.2,1.3,2.3 "$work/before" "$work/after" |
  awk -F'\t' -v s="$seconds" '{d = $4 - $3; t += d; printf "  %-7s %-16s %8.1f\n", $1, $2, d * 60 / s}
    END {printf "total wake-ups per minute: %.1f\n", t * 60 / s}'

#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU time and peak memory of a whole `carrowen status` run against a simulated GL.iNet
# router on 127.0.0.1, with NetworkManager (python3-dbusmock with the tests' template: the
# laptop on a WPA2 network) and the keyring on one private bus standing in for both the
# system and the session bus, and settings in a temporary directory. From the repository
# root, after building:
#   dbus-run-session -- bench/cli/status.sh [build-dir]
set -eu
build=${1:-build}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
export DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
mkdir -p "$XDG_CONFIG_HOME" "$HOME"
printf bench | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
/usr/bin/python3 -m dbusmock --system --template "$root/tests/support/networkmanager_template.py" \
  -p '{"Version": "1.42.4"}' >"$work/networkmanager.log" 2>&1 &
networkmanager=$!
port=18431
CARROWEN_GLINET_PASSWORD=bench-admin "$build/tools/glinet/glinet-sim" --port $port >/dev/null 2>&1 &
sim=$!
trap 'kill $sim $networkmanager; rm -rf "$work"' EXIT
for wait in 1 2 3 4 5 6 7 8 9 10; do
  gdbus introspect --system --dest org.freedesktop.NetworkManager \
    --object-path /org/freedesktop >/dev/null 2>&1 && break
  sleep 0.5
done

# The laptop's Wi-Fi, on "Hotel Ponte".
mock() {
  gdbus call --system --dest org.freedesktop.NetworkManager --object-path /org/freedesktop \
    --method org.freedesktop.DBus.Mock."$@" | sed -n "s/^('\(.*\)',)$/\1/p"
}
ssid="[byte 0x48, 0x6f, 0x74, 0x65, 0x6c, 0x20, 0x50, 0x6f, 0x6e, 0x74, 0x65]"
device=$(mock AddWiFi wlan0 wlan0 3C:22:FB:0A:11:7E)
network=$(mock AddNetwork "$device" hotel "$ssid" 2437 60 1 0 0x188 true)
profile=$(mock AddProfile "$ssid" wpa-psk ponte-2024 0)
mock Associate "$device" "$network" "$profile" >/dev/null

echo bench-admin | "$build/cli/carrowen" router add --name Bench --host 127.0.0.1:$port --password-stdin
for run in 1 2 3 4 5; do
  /usr/bin/time -f "user %U s, system %S s, peak %M KB, wall %e s" \
    "$build/cli/carrowen" status >/dev/null || true
done
"$build/cli/carrowen" status || true

#!/bin/sh
# CPU time and peak memory of a whole `carrowen status` run against a simulated GL.iNet
# router on 127.0.0.1, with the keyring on a private session bus and settings in a
# temporary directory. From the repository root, after building:
#   dbus-run-session -- bench/cli/status.sh [build-dir]
set -eu
build=${1:-build}
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$XDG_CONFIG_HOME" "$HOME"
printf bench | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
port=18431
CARROWEN_GLINET_PASSWORD=bench-admin "$build/tools/glinet/glinet-sim" --port $port >/dev/null 2>&1 &
sim=$!
trap 'kill $sim; rm -rf "$work"' EXIT
sleep 0.5
echo bench-admin | "$build/cli/carrowen" router add --name Bench --host 127.0.0.1:$port --password-stdin
for run in 1 2 3 4 5; do
  /usr/bin/time -f "user %U s, system %S s, peak %M KB, wall %e s" \
    "$build/cli/carrowen" status >/dev/null || true
done

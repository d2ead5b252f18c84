#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the desktop files into a scratch prefix and checks them the way a desktop finds
# them: the metainfo's launchable and the desktop entries resolve, every icon they name is
# installed, D-Bus activation names an absolute program, and the newest release in the
# metainfo is this version.
#   check-installed-tree.sh CMAKE BUILD_DIR VERSION
set -euo pipefail
cmake=$1
build=$2
version=$3

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
"$cmake" --install "$build" --component data --prefix "$prefix" >/dev/null

fail() {
    echo "$*" >&2
    exit 1
}

appstreamcli validate-tree --no-net --pedantic --strict "$root"

share=$prefix/share
for entry in "$share"/applications/*.desktop "$share"/carrowen/autostart/*.desktop; do
    desktop-file-validate "$entry"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        fail "$(basename "$entry"): icon $icon is not installed"
done

metainfo=$share/metainfo/com.quillmere.carrowen.metainfo.xml
icon=$(sed -n 's:.*<icon type="stock">\(.*\)</icon>.*:\1:p' "$metainfo")
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "metainfo: icon $icon is not installed"
newest=$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo" | head -n 1)
[ "$newest" = "$version" ] || fail "metainfo: newest release is $newest, the project is $version"

service=$share/dbus-1/services/com.quillmere.carrowen.service
grep -qx "Name=com.quillmere.carrowen" "$service" || fail "$service: wrong bus name"
grep -qx "Exec=$prefix/bin/carrowen-tray" "$service" || fail "$service: Exec is not $prefix/bin/carrowen-tray"
echo "installed tree is complete"

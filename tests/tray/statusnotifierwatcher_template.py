# SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
# SPDX-License-Identifier: GPL-3.0-or-later

"""A desktop's tray host for the tests: org.kde.StatusNotifierWatcher on the session bus,
with a host registered, so that Qt shows its tray icons as StatusNotifierItems here. The
registrations are recorded as dbusmock calls (GetMethodCalls) and kept in the
RegisteredStatusNotifierItems property."""

import dbus

BUS_NAME = "org.kde.StatusNotifierWatcher"
MAIN_OBJ = "/StatusNotifierWatcher"
MAIN_IFACE = "org.kde.StatusNotifierWatcher"
SYSTEM_BUS = False


def load(mock, parameters):
    mock.AddProperties(
        MAIN_IFACE,
        {
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
            "RegisteredStatusNotifierItems": dbus.Array([], signature="s"),
        },
    )
    mock.AddMethods(
        MAIN_IFACE,
        [
            (
                "RegisterStatusNotifierItem",
                "s",
                "",
                "items = self.Get('%s', 'RegisteredStatusNotifierItems')\n"
                "self.Set('%s', 'RegisteredStatusNotifierItems', "
                "dbus.Array(list(items) + [args[0]], signature='s'))\n"
                "self.EmitSignal('%s', 'StatusNotifierItemRegistered', 's', [args[0]])"
                % (MAIN_IFACE, MAIN_IFACE, MAIN_IFACE),
            ),
            ("RegisterStatusNotifierHost", "s", "", ""),
        ],
    )

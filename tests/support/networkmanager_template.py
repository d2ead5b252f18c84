# SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
# SPDX-License-Identifier: GPL-3.0-or-later

'''NetworkManager for the Wi-Fi tests: python3-dbusmock's template, mended and extended.

The stock template lacks what libnm and the tests need: the device's active access point,
its last scan, AllDevices and Real; its GetSecrets answers in a shape libnm rejects; its
AddAndActivateConnection drops the caller's settings and jumps straight to ACTIVATED. This
file loads the stock template, then adds Mock methods that build a scene (device, access
points, saved profiles, the network the laptop is on) and an activation that steps through
the device states and ends as the test asked: activated, failed with a reason, or never.
'''

import time

import dbus
import dbusmock
from gi.repository import GLib

from dbusmock import MOCK_IFACE
from dbusmock.mockobject import objects
from dbusmock.templates.networkmanager import *  # noqa: F401,F403 (the stock Mock methods)
from dbusmock.templates import networkmanager as stock

BUS_NAME = stock.BUS_NAME
MAIN_OBJ = stock.MAIN_OBJ
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

MANAGER_OBJ = stock.MANAGER_OBJ
MANAGER_IFACE = stock.MANAGER_IFACE
SETTINGS_OBJ = stock.SETTINGS_OBJ
DEVICE_IFACE = stock.DEVICE_IFACE
WIRELESS_IFACE = stock.WIRELESS_DEVICE_IFACE
AP_IFACE = stock.ACCESS_POINT_IFACE
AC_IFACE = stock.ACTIVE_CONNECTION_IFACE
CSETTINGS_IFACE = stock.CSETTINGS_IFACE
WSEC = '802-11-wireless-security'

# Device states and reasons, as NetworkManager numbers them.
DISCONNECTED, PREPARE, CONFIG, IP_CONFIG, ACTIVATED, FAILED = 30, 40, 50, 70, 100, 120
STEP_MS = 15

# Outcome of an activation by SSID: 'activate', 'fail:<reason>' or 'hang'.
OUTCOMES = {}


def load(mock, parameters):
    stock.load(mock, parameters)
    OUTCOMES.clear()
    manager = dbusmock.get_object(MANAGER_OBJ)
    manager.AddProperty(MANAGER_IFACE, 'AllDevices', dbus.Array([], signature='o'))
    manager.AddMethod(MANAGER_IFACE, 'AddAndActivateConnection', 'a{sa{sv}}oo', 'oo',
                      'ret = self.nm_add_and_activate(args[0], args[1], args[2])')
    manager.AddMethod(MANAGER_IFACE, 'ActivateConnection', 'ooo', 'o',
                      'ret = self.nm_activate(args[0], args[1], args[2])')
    manager.nm_add_and_activate = add_and_activate
    manager.nm_activate = lambda conn, dev, ap: start_activation(str(conn), str(dev), str(ap))


def boottime_ms():
    return dbus.Int64(int(time.clock_gettime(time.CLOCK_BOOTTIME) * 1000))


def set_props(path, iface, values):
    '''Sets properties and announces them in one PropertiesChanged (object paths and
    structures included, which UpdateProperties refuses).'''
    obj = dbusmock.get_object(path)
    for name, value in values.items():
        obj.props[iface][name] = value
    obj.EmitSignal('org.freedesktop.DBus.Properties', 'PropertiesChanged', 'sa{sv}as',
                   [iface, dbus.Dictionary(values, signature='sv'), dbus.Array([], signature='s')])


def set_device_state(dev, state, reason):
    obj = dbusmock.get_object(dev)
    old = obj.props[DEVICE_IFACE]['State']
    set_props(dev, DEVICE_IFACE, {
        'State': dbus.UInt32(state),
        'StateReason': dbus.Struct((dbus.UInt32(state), dbus.UInt32(reason)), signature='uu'),
    })
    obj.EmitSignal(DEVICE_IFACE, 'StateChanged', 'uuu',
                   [dbus.UInt32(state), dbus.UInt32(old), dbus.UInt32(reason)])


def first_device():
    devices = dbusmock.get_object(MANAGER_OBJ).props[MANAGER_IFACE]['Devices']
    return str(devices[0]) if devices else None


@dbus.service.method(MOCK_IFACE, in_signature='sss', out_signature='s')
def AddWiFi(self, name, iface, hw_address):
    '''A Wi-Fi device, disconnected, with the properties libnm needs.'''
    path = self.AddWiFiDevice(name, iface, DISCONNECTED)
    dev = dbusmock.get_object(path)
    dev.AddProperty(WIRELESS_IFACE, 'ActiveAccessPoint', dbus.ObjectPath('/'))
    dev.AddProperty(WIRELESS_IFACE, 'LastScan', boottime_ms())
    dev.AddProperty(DEVICE_IFACE, 'Real', True)
    dev.props[WIRELESS_IFACE]['HwAddress'] = hw_address
    dev.hidden_access_points = []
    dev.AddMethod(WIRELESS_IFACE, 'RequestScan', 'a{sv}', '', 'self.nm_request_scan()')
    dev.nm_request_scan = lambda: GLib.timeout_add(STEP_MS, finish_scan, path)
    manager = dbusmock.get_object(MANAGER_OBJ)
    set_props(MANAGER_OBJ, MANAGER_IFACE,
              {'AllDevices': dbus.Array(manager.props[MANAGER_IFACE]['Devices'], signature='o')})
    return path


def finish_scan(dev):
    '''A scan ends: access points that waited for it appear, LastScan moves on.'''
    obj = dbusmock.get_object(dev)
    for ap in obj.hidden_access_points:
        show_access_point(dev, ap)
    obj.hidden_access_points = []
    set_props(dev, WIRELESS_IFACE, {'LastScan': boottime_ms()})
    return False


def show_access_point(dev, ap):
    obj = dbusmock.get_object(dev)
    obj.access_points.append(ap)
    set_props(dev, WIRELESS_IFACE,
              {'AccessPoints': dbus.Array(obj.access_points, signature='o')})
    obj.EmitSignal(WIRELESS_IFACE, 'AccessPointAdded', 'o', [dbus.ObjectPath(ap)])


@dbus.service.method(MOCK_IFACE, in_signature='ssayuyuuub', out_signature='s')
def AddNetwork(self, dev, name, ssid, frequency, strength, flags, wpa_flags, rsn_flags, in_range):
    '''An access point with any SSID bytes and its real WPA and RSN flags. Out of range, it
    appears only after the next scan.'''
    path = '/org/freedesktop/NetworkManager/AccessPoint/' + name
    self.AddObject(path, AP_IFACE, {
        'Ssid': dbus.ByteArray(bytes(ssid)),
        'HwAddress': dbus.String('0A:1B:2C:3D:4E:%02X' % (len(name) % 256)),
        'Flags': dbus.UInt32(flags),
        'WpaFlags': dbus.UInt32(wpa_flags),
        'RsnFlags': dbus.UInt32(rsn_flags),
        'Frequency': dbus.UInt32(frequency),
        'MaxBitrate': dbus.UInt32(540000),
        'Mode': dbus.UInt32(2),
        'Strength': dbus.Byte(strength),
        'LastSeen': dbus.Int32(1),
    }, [])
    self.object_manager_emit_added(path)
    if in_range:
        show_access_point(dev, path)
    else:
        dbusmock.get_object(dev).hidden_access_points.append(path)
    return path


@dbus.service.method(MOCK_IFACE, in_signature='ayssu', out_signature='s')
def AddProfile(self, ssid, key_mgmt, psk, psk_flags):
    '''A saved Wi-Fi profile. The PSK is kept apart from the settings and given only by
    GetSecrets, unless the user's agent owns it (psk_flags 1): then NetworkManager has none.'''
    settings = {
        'connection': {'id': bytes(ssid).decode('utf-8', 'replace'), 'type': '802-11-wireless',
                       'timestamp': dbus.UInt64(int(time.time()))},
        '802-11-wireless': {'ssid': dbus.ByteArray(bytes(ssid)), 'mode': 'infrastructure'},
    }
    if key_mgmt:
        settings['802-11-wireless']['security'] = WSEC
        settings[WSEC] = {'key-mgmt': key_mgmt, 'psk-flags': dbus.UInt32(psk_flags)}
    secrets = {'psk': psk} if key_mgmt and not psk_flags & 1 else {}
    return store_profile(settings, secrets)


def store_profile(settings, secrets):
    path = dbusmock.get_object(SETTINGS_OBJ).SettingsAddConnection(settings)
    conn = dbusmock.get_object(path)
    conn.nm_secrets = secrets
    conn.AddMethod(CSETTINGS_IFACE, 'GetSecrets', 's', 'a{sa{sv}}', 'ret = self.nm_get_secrets(args[0])')
    conn.nm_get_secrets = lambda setting: get_secrets(conn, setting)
    return path


def get_secrets(conn, setting):
    if setting != WSEC or WSEC not in conn.settings:
        return dbus.Dictionary({}, signature='sa{sv}')
    if not conn.nm_secrets:
        raise dbus.exceptions.DBusException(
            'No agents were available for this request.',
            name='org.freedesktop.NetworkManager.AgentManager.NoSecrets')
    return dbus.Dictionary({WSEC: dbus.Dictionary(conn.nm_secrets, signature='sv')},
                           signature='sa{sv}')


@dbus.service.method(MOCK_IFACE, in_signature='ays', out_signature='')
def SetJoinOutcome(self, ssid, outcome):
    '''How activations of that network end: 'activate', 'fail:<device reason>' or 'hang'.'''
    OUTCOMES[bytes(ssid)] = outcome


@dbus.service.method(MOCK_IFACE, in_signature='sss', out_signature='')
def Associate(self, dev, ap, conn):
    '''Puts the laptop on a network at once, as if it had joined before the test.'''
    ac = start_activation(conn, dev, ap, immediate=True)
    assert ac


def ssid_of(conn):
    return bytes(dbusmock.get_object(conn).settings['802-11-wireless']['ssid'])


def deactivate(dev):
    obj = dbusmock.get_object(dev)
    old = str(obj.props[DEVICE_IFACE]['ActiveConnection'])
    if old == '/':
        return
    set_props(dev, WIRELESS_IFACE, {'ActiveAccessPoint': dbus.ObjectPath('/')})
    set_props(dev, DEVICE_IFACE, {'ActiveConnection': dbus.ObjectPath('/')})
    set_device_state(dev, DISCONNECTED, 0)
    manager = dbusmock.get_object(MANAGER_OBJ)
    active = [p for p in manager.props[MANAGER_IFACE]['ActiveConnections'] if str(p) != old]
    set_props(MANAGER_OBJ, MANAGER_IFACE,
              {'ActiveConnections': dbus.Array(active, signature='o')})
    manager.object_manager_emit_removed(old)
    manager.RemoveObject(old)


def start_activation(conn, dev, ap, immediate=False):
    manager = dbusmock.get_object(MANAGER_OBJ)
    if not manager.props[MANAGER_IFACE]['WirelessEnabled']:
        raise dbus.exceptions.DBusException('Wi-Fi is disabled',
                                            name='org.freedesktop.NetworkManager.UnknownDevice')
    ssid = ssid_of(conn)
    if ap in ('', '/'):
        ap = next((p for p in dbusmock.get_object(dev).access_points
                   if bytes(dbusmock.get_object(p).props[AP_IFACE]['Ssid']) == ssid), '/')
    deactivate(dev)
    count = 0
    while dbus.ObjectPath('/org/freedesktop/NetworkManager/ActiveConnection/%d' % count) in objects:
        count += 1
    ac = '/org/freedesktop/NetworkManager/ActiveConnection/%d' % count
    settings = dbusmock.get_object(conn).settings
    manager.AddObject(ac, AC_IFACE, {
        'Devices': dbus.Array([dbus.ObjectPath(dev)], signature='o'),
        'Default': True, 'Default6': False, 'Vpn': False,
        'Type': settings['connection']['type'], 'Id': settings['connection']['id'],
        'Uuid': settings['connection']['uuid'],
        'Connection': dbus.ObjectPath(conn), 'SpecificObject': dbus.ObjectPath(ap),
        'Master': dbus.ObjectPath('/'), 'State': dbus.UInt32(1), 'StateFlags': dbus.UInt32(0),
        'Ip4Config': dbus.ObjectPath('/'), 'Ip6Config': dbus.ObjectPath('/'),
        'Dhcp4Config': dbus.ObjectPath('/'), 'Dhcp6Config': dbus.ObjectPath('/'),
    }, [])
    manager.object_manager_emit_added(ac)
    active = list(manager.props[MANAGER_IFACE]['ActiveConnections']) + [dbus.ObjectPath(ac)]
    set_props(MANAGER_OBJ, MANAGER_IFACE, {'ActiveConnections': dbus.Array(active, signature='o')})
    set_props(dev, DEVICE_IFACE, {'ActiveConnection': dbus.ObjectPath(ac)})
    if immediate:
        finish_activation(dev, ac, ap)
        return ac
    outcome = OUTCOMES.get(ssid, 'activate')
    steps = [PREPARE, CONFIG, IP_CONFIG]
    if outcome == 'hang':
        steps = [PREPARE, CONFIG]

    def step():
        if objects.get(ac) is None or str(dbusmock.get_object(dev).props[DEVICE_IFACE]['ActiveConnection']) != ac:
            return False
        if steps:
            set_device_state(dev, steps.pop(0), 0)
            return True
        if outcome == 'activate':
            finish_activation(dev, ac, ap)
        elif outcome.startswith('fail:'):
            reason = int(outcome[5:])
            set_props(ac, AC_IFACE, {'State': dbus.UInt32(4)})
            set_device_state(dev, FAILED, reason)
            deactivate(dev)
            set_device_state(dev, DISCONNECTED, reason)
        return False

    GLib.timeout_add(STEP_MS, step)
    return ac


def finish_activation(dev, ac, ap):
    set_props(dev, WIRELESS_IFACE, {'ActiveAccessPoint': dbus.ObjectPath(ap)})
    set_props(ac, AC_IFACE, {'State': dbus.UInt32(2)})
    set_device_state(dev, ACTIVATED, 0)


def add_and_activate(settings, dev, ap):
    '''Keeps the caller's settings (the PSK apart, as NetworkManager keeps secrets), adds the
    profile and activates it.'''
    settings = {str(k): dict(v) for k, v in settings.items()}
    settings['connection'].setdefault('timestamp', dbus.UInt64(int(time.time())))
    secrets = {}
    if WSEC in settings and 'psk' in settings[WSEC]:
        secrets['psk'] = settings[WSEC].pop('psk')
    conn = store_profile(settings, secrets)
    return (dbus.ObjectPath(conn), dbus.ObjectPath(start_activation(conn, str(dev), str(ap))))

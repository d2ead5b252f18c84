// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The VPN half of GLiNetClient: the unified "vpn-client" interface of current firmware and
// the separate WireGuard / OpenVPN interfaces of older firmware.
#include "core/drivers/glinet/GLiNetClient.h"

#include <array>

namespace carrowen {

namespace {
// The firmware answers this when it does not know an object or a method.
constexpr std::int64_t methodNotFoundCode = -32601;
// Status reads and switch calls use separate timeouts, and switching allows the longer one.
constexpr double statusTimeout = 8;
constexpr double switchTimeout = 15;

// Absent key gives nullopt; otherwise whatever asInt gives for the member.
std::optional<std::int64_t> integer(const JSONValue& value, std::string_view key) {
    const JSONValue* member = value[key];
    return member ? member->asInt() : std::nullopt;
}

// Absent key gives nullopt; otherwise whatever asString gives for the member.
std::optional<std::string> text(const JSONValue& value, std::string_view key) {
    const JSONValue* member = value[key];
    return member ? member->asString() : std::nullopt;
}

// 1 is on, 2 is connecting, and any other code (0, 3 or a negative) is off.
VPNStatus::State stateFromCode(std::int64_t status) {
    return status == 1   ? VPNStatus::State::on
           : status == 2 ? VPNStatus::State::connecting
                         : VPNStatus::State::off;
}
} // namespace

std::optional<VPNStatus> GLiNetClient::vpnStatus() {
    std::optional<VPNStatus> status;
    serialized([&] { status = readVPNStatus(); });
    return status;
}

// Tries the unified interface first and records it in vpnAPI_ on success. Only rpc-kind errors
// lead to the legacy probe, and every other error propagates. When the probe also finds nothing,
// methodNotFound (-32601) means the router has no VPN support and gives nullopt; any other RPC
// error is rethrown as received.
std::optional<VPNStatus> GLiNetClient::readVPNStatus() {
    JSONValue result;
    try {
        result = call("vpn-client", "get_status", {}, statusTimeout);
    } catch (const CarrowenError& error) {
        if (error.kind() != CarrowenError::Kind::rpc) {
            throw;
        }
        // The router does not know the unified interface (older firmware) or refuses it.
        if (auto legacy = readLegacyVPNStatus()) {
            return legacy;
        }
        if (error.code() == methodNotFoundCode) {
            return std::nullopt;
        }
        throw;
    }
    vpnAPI_ = VPNAPI::unified;
    return readUnifiedVPNStatus(result);
}

// A missing or empty list clears tunnelID_ and gives nullopt. Otherwise the first object entry
// that is enabled or has a non-zero status is chosen, else the front entry. A non-object front
// entry with no match gives a default VPNStatus and no tunnel id.
std::optional<VPNStatus> GLiNetClient::readUnifiedVPNStatus(const JSONValue& result) {
    const JSONValue* listMember = result["status_list"];
    const JSONValue::Array* list = listMember ? listMember->asArray() : nullptr;
    if (list == nullptr || list->empty()) {
        tunnelID_.reset();
        return std::nullopt;
    }

    // The tunnel that is switched on (or running) is the one the user cares about.
    const JSONValue* chosen = &list->front();
    for (const JSONValue& entry : *list) {
        if (entry.asObject() == nullptr) {
            continue;
        }
        const JSONValue* enabled = entry["enabled"];
        const bool switchedOn = enabled != nullptr && enabled->asBool().value_or(false);
        if (switchedOn || integer(entry, "status").value_or(0) != 0) {
            chosen = &entry;
            break;
        }
    }
    if (chosen->asObject() == nullptr) {
        tunnelID_.reset();
        return VPNStatus{};
    }
    const JSONValue& entry = *chosen;

    // The tunnel id falls back to peer_id. If neither is an integer, tunnelID_ stays empty and a
    // later setVPN throws vpnNotConfigured.
    tunnelID_ = integer(entry, "tunnel_id");
    if (!tunnelID_) {
        tunnelID_ = integer(entry, "peer_id");
    }

    const std::int64_t status = integer(entry, "status").value_or(0);
    const JSONValue* enabledMember = entry["enabled"];
    const std::optional<bool> enabled = enabledMember ? enabledMember->asBool() : std::nullopt;
    VPNStatus vpn;
    // With "enabled" present, a tunnel that is switched on but not yet at status 1 reads as
    // connecting. For example, enabled true with status 0 gives connecting, while enabled false
    // with status 0 gives off.
    if (enabled) {
        vpn.state = status == 1                 ? VPNStatus::State::on
                    : (status == 2 || *enabled) ? VPNStatus::State::connecting
                                                : VPNStatus::State::off;
    } else {
        vpn.state = stateFromCode(status);
    }
    vpn.name = text(entry, "name");
    vpn.ipAddress = text(entry, "ipv4");
    return vpn;
}

// Tries WireGuard, then OpenVPN. The first answer that has a group_id and a positive config id
// wins and stores vpnAPI_ and legacyIDs_ for setVPN. If neither qualifies, vpnAPI_ is cleared.
std::optional<VPNStatus> GLiNetClient::readLegacyVPNStatus() {
    struct Interface {
        const char* object;
        const char* idMember;
        VPNAPI api;
    };
    static constexpr std::array<Interface, 2> interfaces{{
        {"wg-client", "peer_id", VPNAPI::wireGuard},
        {"ovpn-client", "client_id", VPNAPI::openVPN},
    }};

    for (const Interface& interface : interfaces) {
        // A cancelled read ends the operation; any other failure reads as "no VPN here".
        const std::optional<JSONValue> answer = DriverBoundary::bestEffort(
            [&] { return call(interface.object, "get_status", {}, statusTimeout); });
        if (!answer) {
            continue;
        }
        const JSONValue& result = *answer;
        if (result.asObject() == nullptr) {
            continue;
        }
        const auto group = integer(result, "group_id");
        const auto config = integer(result, interface.idMember);
        if (!group || !config || *config <= 0) {
            continue;
        }
        vpnAPI_ = interface.api;
        legacyIDs_ = LegacyIDs{*group, *config};
        VPNStatus vpn;
        vpn.state = stateFromCode(integer(result, "status").value_or(0));
        vpn.name = text(result, "name");
        vpn.ipAddress = text(result, "ipv4");
        return vpn;
    }
    vpnAPI_.reset();
    return std::nullopt;
}

// When the interface is not yet known, a status read discovers it first and its result is
// discarded. Each branch needs the ids that the read stored, otherwise vpnNotConfigured is thrown.
// The status is then read again, and if that gives nothing the outcome is assumed to be connecting
// for on and off for off.
VPNStatus GLiNetClient::setVPN(bool on) {
    VPNStatus outcome;
    serialized([&] {
        if (!vpnAPI_) {
            readVPNStatus();
        }
        if (vpnAPI_ == VPNAPI::unified && tunnelID_) {
            call("vpn-client", "set_tunnel",
                 JSONValue::object({{"enabled", on}, {"tunnel_id", *tunnelID_}}), switchTimeout);
        } else if (vpnAPI_ == VPNAPI::wireGuard && legacyIDs_) {
            if (on) {
                call("wg-client", "start",
                     JSONValue::object(
                         {{"group_id", legacyIDs_->group}, {"peer_id", legacyIDs_->config}}),
                     switchTimeout);
            } else {
                // The WireGuard stop call sends an empty object, with no group or peer id.
                call("wg-client", "stop", JSONValue(JSONValue::Object{}), switchTimeout);
            }
        } else if (vpnAPI_ == VPNAPI::openVPN && legacyIDs_) {
            call("ovpn-client", on ? "start" : "stop",
                 JSONValue::object(
                     {{"group_id", legacyIDs_->group}, {"client_id", legacyIDs_->config}}),
                 switchTimeout);
        } else {
            throw CarrowenError::vpnNotConfigured();
        }

        if (auto status = readVPNStatus()) {
            outcome = *status;
        } else {
            outcome = VPNStatus{on ? VPNStatus::State::connecting : VPNStatus::State::off,
                                std::nullopt, std::nullopt};
        }
    });
    return outcome;
}

} // namespace carrowen

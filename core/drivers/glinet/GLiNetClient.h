// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/JSONValue.h"
#include "core/codec/URL.h"
#include "core/concurrency/CancellableMutex.h"
#include "core/codec/JSONValue.h"
#include "core/drivers/DriverBoundary.h"
#include "core/drivers/MACCloningDriver.h"
#include "core/drivers/RouterDriver.h"
#include "core/transport/RPCTransport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace carrowen {

// A GL.iNet router (firmware 4 or later) over its JSON-RPC interface at "/rpc": challenge
// sign-in built on crypt hashes, the repeater (upstream Wi-Fi) calls and the VPN client.
//
// One client serialises its calls: every public operation holds the client's mutex for its
// whole duration, so the sign-in token, the request counter and the remembered VPN
// identifiers are only touched by one call at a time. Waiting for the mutex honours
// cancellation.
class GLiNetClient : public MACCloningDriver {
public:
    GLiNetClient(const std::string& host, std::string username, std::string password,
                 std::shared_ptr<RPCTransport> transport);
    ~GLiNetClient() override;
    GLiNetClient(const GLiNetClient&) = delete;
    GLiNetClient& operator=(const GLiNetClient&) = delete;

    // The router's JSON-RPC URL for a user-typed host (192.168.8.1 when blank).
    static URL endpointFor(const std::string& host);

    const URL& endpoint() const { return endpoint_; }
    const std::string& username() const { return username_; }

    std::string displayHost() const override;
    bool isReachable(double timeout) override;

    void login() override;
    void login(double timeout);

    RepeaterStatus repeaterStatus() override;
    std::vector<ScannedNetwork> scan() override;
    std::vector<SavedNetwork> savedNetworks() override;
    using MACCloningDriver::connect;
    void connect(const std::string& ssid, const std::optional<std::string>& key, bool manual,
                 const std::optional<std::string>& clonedMAC) override;
    void removeSaved(const std::string& ssid) override;

    std::optional<VPNStatus> vpnStatus() override;
    VPNStatus setVPN(bool on) override;

private:
    enum class VPNAPI { unified, wireGuard, openVPN };
    struct LegacyIDs {
        std::int64_t group = 0;
        std::int64_t config = 0;
    };
    // An error the router reports inside a JSON-RPC answer; never leaves the client.
    struct RPCError {
        std::int64_t code = 0;
        std::string message;
    };

    // Runs one public operation under the client's mutex and translates what escapes it.
    template <typename Body> auto serialized(Body&& body) {
        return DriverBoundary::serialized(mutex_, displayHost(), std::forward<Body>(body));
    }

    // Everything below runs with the mutex held.
    JSONValue rpc(const std::string& method, JSONValue params, double timeout);
    JSONValue call(const std::string& object, const std::string& method,
                   const std::optional<JSONValue>& params, double timeout);
    void signIn(double timeout);
    CarrowenError mapped(const RPCError& error, bool duringLogin) const;

    std::optional<VPNStatus> readVPNStatus();
    std::optional<VPNStatus> readUnifiedVPNStatus(const JSONValue& result);
    std::optional<VPNStatus> readLegacyVPNStatus();

    const URL endpoint_;
    const std::string username_;
    std::string password_;
    const std::shared_ptr<RPCTransport> transport_;

    CancellableMutex mutex_;
    std::optional<std::string> sid_;
    std::int64_t nextID_ = 1;
    std::optional<VPNAPI> vpnAPI_;
    std::optional<std::int64_t> tunnelID_;
    std::optional<LegacyIDs> legacyIDs_;
};

} // namespace carrowen

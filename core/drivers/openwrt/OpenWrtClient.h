// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/JSONValue.h"
#include "core/codec/URL.h"
#include "core/concurrency/CancellableMutex.h"
#include "core/drivers/DriverBoundary.h"
#include "core/drivers/MACCloningDriver.h"
#include "core/drivers/RouterDriver.h"
#include "core/transport/RPCTransport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace carrowen {

// The driver for OpenWrt routers with travelmate: ubus over the web server's JSON-RPC
// gateway, uci changes applied with rollback and then confirmed. The router keeps staged
// uci changes per login session, so a change is staged and applied within one session.
// One call at a time per client; the login token and the request ids live only in here.
class OpenWrtClient : public MACCloningDriver {
public:
    using Sleep = DriverBoundary::Sleep;

    // A network seen by the last scan, with the radio that heard it best.
    struct Seen {
        std::string ssid;
        std::string radio;
        std::optional<std::string> encryption; // uci value; nothing when it cannot be joined
        std::int64_t signal = -100;
        bool operator==(const Seen&) const = default;
    };

    // One ubus answer: its status (0 is success, -1 when the answer had no status) and data.
    struct Reply {
        std::int64_t code = -1;
        JSONValue data;
    };

    static constexpr std::string_view anonymousToken = "00000000000000000000000000000000";
    static constexpr std::string_view ubusPath = "/ubus";
    static constexpr std::string_view luciUbusPath = "/cgi-bin/luci/admin/ubus";

    OpenWrtClient(const std::string& host, std::string username, std::string password,
                  std::shared_ptr<RPCTransport> transport, Sleep sleep);
    ~OpenWrtClient() override;
    OpenWrtClient(const OpenWrtClient&) = delete;
    OpenWrtClient& operator=(const OpenWrtClient&) = delete;

    std::string displayHost() const override { return displayHost_; }
    bool isReachable(double timeout) override;
    using RouterDriver::isReachable;
    void login() override;
    RepeaterStatus repeaterStatus() override;
    std::vector<ScannedNetwork> scan() override;
    std::vector<SavedNetwork> savedNetworks() override;
    using MACCloningDriver::connect;
    void connect(const std::string& ssid, const std::optional<std::string>& key, bool manual,
                 const std::optional<std::string>& clonedMAC) override;
    void removeSaved(const std::string& ssid) override;

    double handoffTimeout() const override { return 150; }

    const URL& base() const { return base_; }
    // The gateway path in use; it changes at most once, to luciUbusPath after a 404.
    std::string path() const;

    // The reading of a JSON-RPC "result": status from the array's first element.
    static Reply reply(const JSONValue& result);
    // The uci encryption value for one scan result's "encryption" member; nothing for
    // networks that cannot be joined (WEP, enterprise).
    static std::optional<std::string> encryption(const JSONValue& value);

private:
    struct RPCFault {
        std::int64_t code = 0;
    };
    using Section = std::pair<std::string, JSONValue>;

    // Runs one public operation under the client's mutex and translates what escapes it.
    template <typename Body> auto serialized(Body&& body) {
        return DriverBoundary::serialized(mutex_, displayHost_, std::forward<Body>(body));
    }

    // The radio and the uci encryption a connect uses.
    struct Choice {
        std::string radio;
        std::string encryption;
    };
    // Thrown by call() while changes are staged when the session has ended (and its staged
    // changes with it); commitChange() stages them again.
    struct SessionLost {};

    JSONValue raw(const std::string& method, const JSONValue& params, double timeout);
    // Signs in and returns the token without keeping it.
    std::string loginToken();
    void loginLocked();
    Reply call(const std::string& object, const std::string& method, const JSONValue& args,
               double timeout = 10);
    // One call with the given token, no sign-in; JSON-RPC errors escape as RPCFault.
    Reply callAs(const std::string& token, const std::string& object, const std::string& method,
                 const JSONValue& args, double timeout);
    std::string travelmateInterface();
    std::optional<JSONValue> runtimeStatus();
    std::vector<std::string> radios();
    std::vector<Section> stations(const std::string& iface);
    std::vector<Section> uplinks();
    // Every section of a configuration, in the router's order.
    std::vector<Section> allSections(const std::string& config);
    std::vector<ScannedNetwork> scanLocked();
    // The travelmate interface's IPv4 address when it is up.
    std::optional<std::string> upstreamAddress(const std::string& iface);

    // The steps of connect.
    Choice chooseRadio(const std::string& ssid, const std::optional<std::string>& key, bool manual);
    static JSONValue::Object stationOptions(const std::string& ssid,
                                            const std::optional<std::string>& key,
                                            const std::optional<std::string>& clonedMAC,
                                            const std::string& iface, const Choice& choice);
    // Stages the station section; returns its name.
    std::string saveStation(const std::string& ssid, const JSONValue::Object& options,
                            const std::vector<Section>& existing);
    // Whether the section is of that type and holds exactly these options.
    bool holdsExactly(const std::string& section, const std::string& type,
                      const JSONValue::Object& options);
    void saveUplink(const std::string& ssid, const std::string& radio);
    void putFirst(const std::string& section, const std::vector<Section>& stations);
    void restartTravelmate();

    // Changing the configuration: stageAll stages the change with stage(), then it is applied
    // with rollback and confirmed.
    void commitChange(const std::function<void()>& stageAll);
    Reply stage(const std::string& method, JSONValue::Object args);
    // Applies what is staged; false when nothing was.
    bool applyStaged();
    // Confirms the apply that waits, this session's or (through it) another's.
    void confirmPending();
    void confirmApplied();

    URL base_;
    std::string displayHost_;
    std::string username_;
    std::string password_;
    std::shared_ptr<RPCTransport> transport_;
    Sleep sleep_;

    mutable CancellableMutex mutex_;
    std::string path_{ubusPath};
    std::optional<std::string> sid_;
    std::int64_t nextID_ = 1;
    std::map<std::string, Seen> lastScan_;
    bool staging_ = false;
    int stagedChanges_ = 0;
};

} // namespace carrowen

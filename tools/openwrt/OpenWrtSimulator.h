// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/JSONValue.h"
#include "tools/loopback/LoopbackServer.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace carrowen::tools {

// An OpenWrt router with travelmate, answering the ubus JSON-RPC gateway over real HTTP on
// 127.0.0.1 the way rpcd and uhttpd do: sessions that expire when idle, uci changes staged per
// session (gone with their session) and applied with rollback, confirmable only by the
// session that applied them, the travelmate runtime file and setup, per-radio scans, the
// wireless devices, the interface dump and the init restart. Nothing the client sends is
// ever run: the "file exec" of the travelmate setup is interpreted, every other command is
// refused.
class OpenWrtSimulator {
public:
    // A network on the air around the router.
    struct AirNetwork {
        std::string ssid;
        std::string radio = "radio0";
        int signal = -60;
        // "none", "psk", "psk+tkip", "psk2", "psk-mixed", "sae", "sae-mixed", "owe",
        // "wep", "wpa2-eap"
        std::string security = "psk2";
        std::string key;
    };

    struct Options {
        std::string username = "root";
        std::string password;
        // The gateway only at /cgi-bin/luci/admin/ubus; /ubus answers 404.
        bool luciOnly = false;
        bool travelmateInstalled = true;
        // travelmate's interface; empty until its setup runs.
        std::string travelmateInterface = "trm_wwan";
        std::string runtimePath = "/tmp/trm_runtime.json";
        std::vector<std::string> radios{"radio0", "radio1"};
        std::vector<std::string> disabledRadios;
        // Runtime file reads after a restart that still show "running (not connected)".
        int readsBeforeResult = 2;
        // Without it "rc init" is missing and only luci's setInitAction restarts.
        bool rcInitAvailable = true;
        // Seconds for session and rollback time-outs; a steady clock when empty.
        std::function<double()> clock;
    };

    // What the gateway received: the request path and the JSON body.
    struct Received {
        std::string path;
        JSONValue body;
    };

    // An answer the test forces instead of the gateway's own.
    struct Forced {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
    };

    explicit OpenWrtSimulator(Options options);
    ~OpenWrtSimulator();

    // Starts serving (at a free port unless one is given); returns the base URL.
    std::string start(int port = 0);
    void stop();
    std::string baseURL() const { return server_.baseURL(); }
    int port() const { return server_.port(); }

    void addNetwork(AirNetwork network);
    // A station section (with its travelmate uplink) already configured and committed.
    void addStation(const std::string& section, const std::string& ssid, const std::string& key,
                    const std::string& radio = "radio0");
    // Any named section, committed at the end of its configuration.
    void addSection(const std::string& config, const std::string& name, const std::string& type,
                    JSONValue::Object options);
    // Every scan of that radio fails from now on.
    void failScans(const std::string& radio);
    // Every session is gone, with the changes it had staged, as after its idle time-out.
    void expireSessions();
    // The next count confirms are answered with HTTP 503 (the router's network reloads).
    void failConfirms(int count);
    // Sets the runtime file as travelmate left it.
    void setRuntime(const std::string& status, const std::string& stationID);
    // Every request is answered by this function while it gives an answer.
    void force(std::function<std::optional<Forced>(const Received&)> answer);
    // Runs before each request is handled; it may change the router (call its methods).
    void beforeEach(std::function<void(const Received&)> hook);

    // Inspection.
    std::vector<Received> received() const;
    // The sections of a configuration, in order, as the router has them committed (or with
    // the changes every live session has staged), each with ".name", ".type" and its options.
    std::vector<JSONValue> sections(const std::string& config, bool pending = false) const;
    bool awaitingConfirm() const;
    int setupRuns() const;
    int restarts() const;
    int rollbacks() const;

private:
    struct Section {
        std::string name;
        std::string type;
        bool anonymous = false;
        JSONValue::Object options;
    };
    using Config = std::vector<Section>;
    using Configs = std::map<std::string, Config>;
    // One staged uci change ("add", "set", "delete", "order") with its arguments; an added
    // section's name is fixed when it is staged.
    struct Change {
        std::string method;
        JSONValue args;
    };
    struct Session {
        std::string username;
        double timeout = 300;
        double expiry = 0;
        std::vector<Change> changes;
    };

    static std::string option(const Section& section, const char* name);
    std::string handle(const std::string& path, const std::string& body, int& status);
    JSONValue dispatch(const std::string& object, const std::string& method, const JSONValue& args);
    JSONValue session(const std::string& method, const std::string& token, const JSONValue& args);
    JSONValue uci(const std::string& method, const JSONValue& args, const std::string& token,
                  int& status);
    // Makes one change to configs; the ubus status, and the result data of an add.
    static int change(Configs& configs, const std::string& method, JSONValue& args,
                      JSONValue& data);
    // The committed configuration as this session sees it: with its own staged changes.
    Configs view(const std::string& token) const;
    bool knownObject(const std::string& object) const;
    JSONValue file(const std::string& method, const JSONValue& args);
    JSONValue wirelessDevices() const;
    JSONValue interfaceDump() const;
    JSONValue scanResults(const std::string& radio);
    void restartTravelmate();
    std::string runtimeText();
    void expire();
    double now() const;
    std::string trmInterface() const;

    Options options_;
    LoopbackServer server_;
    // Recursive, so that a hook run under it may call the router's own methods.
    mutable std::recursive_mutex mutex_;

    Configs committed_;
    Configs backup_;
    bool awaiting_ = false;
    std::string applyingSession_;
    double rollbackAt_ = 0;
    int rollbacks_ = 0;
    int confirmFailures_ = 0;
    int anonymousCounter_ = 0;

    std::map<std::string, Session> sessions_; // by token
    int tokenCounter_ = 0;

    std::vector<AirNetwork> air_;
    std::vector<std::string> failingScans_;

    // travelmate
    bool runtimePresent_ = false;
    std::string runtimeStatus_;
    std::string stationID_;
    std::string finalStatus_;
    std::string finalStationID_;
    int readsLeft_ = 0;
    std::optional<std::string> connectedSSID_;
    std::optional<std::string> pendingSSID_;
    std::string connectedRadio_;
    int connectedSignal_ = 0;
    int setupRuns_ = 0;
    int restarts_ = 0;

    std::vector<Received> received_;
    std::function<std::optional<Forced>(const Received&)> forced_;
    std::function<void(const Received&)> beforeEach_;
};

} // namespace carrowen::tools

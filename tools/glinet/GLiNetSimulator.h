// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/JSONValue.h"
#include "core/records/SavedNetwork.h"
#include "tools/loopback/LoopbackServer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace carrowen::tools {

// A GL.iNet router (firmware 4) answering JSON-RPC at "/rpc" over real HTTP on 127.0.0.1.
//
// Sign-in works as on the firmware: the router keeps only the crypt string of the admin
// password (made with the system's crypt), announces its salt, scheme and hash method in
// "challenge", and grants a "sid" at "login" only when the client's hash of
// "user:crypt:nonce" matches. It also simulates the repeater (upstream Wi-Fi), the VPN
// client interfaces of current and older firmware, and faults on demand. Everything it
// received can be read back by tests.
//
// Thread-safe: the HTTP server answers on its own threads; every method may be called from
// any thread while it serves.
class GLiNetSimulator {
public:
    // How the challenge presents the scheme of the stored password.
    struct Challenge {
        int scheme = 1; // 1 (MD5-crypt), 5 (SHA-256-crypt) or 6 (SHA-512-crypt)
        std::string salt = "Kq7vN2xe";
        enum class AlgForm { number, text, absent } algForm = AlgForm::number;
        std::string hashMethod = "md5"; // as sent; empty leaves "hash-method" out
    };

    // A network the router's radio can see.
    struct AirNetwork {
        std::string ssid;
        std::optional<std::string> key; // none: an open network
        int signal = -58;
    };

    struct Received {
        JSONValue id;
        std::string method; // "challenge", "login", "call"
        JSONValue params;
        std::string call; // "object.method" for "call" requests, else empty
    };

    enum class VPNMode { unified, legacy, none };
    enum class Fault { none, unauthorized, serverError, notJSON, slow };

    // The password is turned into its crypt string at once and not kept.
    explicit GLiNetSimulator(std::string_view adminPassword);
    GLiNetSimulator(std::string_view adminPassword, Challenge challenge,
                    std::string username = "root");
    ~GLiNetSimulator();
    GLiNetSimulator(const GLiNetSimulator&) = delete;
    GLiNetSimulator& operator=(const GLiNetSimulator&) = delete;

    // Serves on 127.0.0.1 at a free port (or `port`); returns the port.
    int start(int port = 0);
    // Stops serving: connections are refused until start() again.
    void stop();
    int port() const { return server_.port(); }
    // "127.0.0.1:<port>", what a user would type as the router's address.
    std::string host() const;

    // --- sign-in ---
    // Every token granted so far stops working; calls answer -32000 until a new login.
    void expireSessions();
    // While on, logins still grant tokens but every call answers -32000 "Access denied".
    void setRejectAllSessions(bool reject);
    // Failed logins in a row after which sign-in is locked (0: never).
    void setLockAfterFailures(int failures);
    void lock();
    void unlock();

    // --- answers on demand ---
    // The next request for `key` ("challenge", "login" or "object.method" of a call) gets
    // this "error" member (any JSON, a bare string too) or this "result", without any
    // further checks. Queued answers are used in order.
    void answerNextWithError(const std::string& key, JSONValue error);
    void answerNextWithResult(const std::string& key, JSONValue result);

    // Every request gets this fault until it is set back to none. `slowSeconds` is how long
    // a slow answer waits before it comes.
    void setFault(Fault fault, double slowSeconds = 0);

    // --- repeater ---
    void addNetwork(AirNetwork network);
    void setSavedNetworks(std::vector<SavedNetwork> networks);
    std::vector<SavedNetwork> savedNetworks() const;
    // Status reads after "connect" that answer "connecting" before the outcome shows.
    void setConnectReads(int reads);
    // Seconds after "connect" before the outcome shows (on top of the reads).
    void setConnectDelay(double seconds);
    // "connect" answers {"err_code": code, "err_msg": message} (no "err_msg" when none).
    void rejectConnects(int code, std::optional<std::string> message);
    void acceptConnects();
    // The upstream as already connected to a network.
    void setConnected(const std::string& ssid);

    // --- VPN ---
    void setVPNMode(VPNMode mode);
    // The unified interface's "status_list" entries, as sent.
    void setTunnels(JSONValue::Array statusList);
    JSONValue::Array tunnels() const;
    // The older interfaces' "get_status" answers; none answers an object without ids.
    void setWireGuardStatus(std::optional<JSONValue> status);
    void setOpenVPNStatus(std::optional<JSONValue> status);

    // --- what the router received ---
    std::vector<Received> requests() const;
    // The params of requests for `key` ("login", "repeater.connect", ...), oldest first.
    std::vector<JSONValue> paramsOf(const std::string& key) const;
    std::optional<JSONValue> lastConnect() const;
    int statusReads() const;
    // Requests that reached the router, counted on arrival (before any slow answer).
    int requestsArrived() const;
    // The time of the last "connect", on the steady clock, and when the outcome first
    // answered a status read.
    std::optional<std::chrono::steady_clock::time_point> connectReceivedAt() const;
    std::optional<std::chrono::steady_clock::time_point> outcomeShownAt() const;
    void clearRequests();

private:
    struct Injected {
        bool isError = false;
        JSONValue value;
    };
    struct Upstream {
        std::string ssid;
        bool succeeds = false;
        int readsLeft = 0;
        std::chrono::steady_clock::time_point readyAt;
        bool connecting = false;
    };

    std::string handle(const std::string& body, int& status);
    JSONValue dispatch(const Received& request, JSONValue& error);
    JSONValue challenge(JSONValue& error);
    JSONValue login(const JSONValue& params, JSONValue& error);
    JSONValue callRepeater(const std::string& method, const JSONValue* params, JSONValue& error);
    JSONValue callVPN(const std::string& object, const std::string& method, const JSONValue* params,
                      JSONValue& error);
    JSONValue repeaterStatus();
    void waitSlowly(double seconds);

    LoopbackServer server_;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::mt19937_64 random_;

    const std::string username_;
    const Challenge challenge_;
    std::string storedCrypt_;
    std::vector<std::string> nonces_;
    std::vector<std::string> sessions_;
    bool rejectAllSessions_ = false;
    int lockAfter_ = 5;
    int failuresInARow_ = 0;
    bool locked_ = false;

    std::map<std::string, std::vector<Injected>> injected_;
    Fault fault_ = Fault::none;
    double slowSeconds_ = 0;

    std::vector<AirNetwork> air_;
    std::vector<SavedNetwork> saved_;
    int connectReads_ = 2;
    double connectDelay_ = 0;
    std::optional<std::pair<int, std::optional<std::string>>> rejection_;
    std::optional<Upstream> upstream_;

    VPNMode vpnMode_ = VPNMode::none;
    JSONValue::Array tunnels_;
    std::optional<JSONValue> wireGuard_;
    std::optional<JSONValue> openVPN_;

    std::vector<Received> requests_;
    int statusReads_ = 0;
    int arrived_ = 0;
    std::optional<std::chrono::steady_clock::time_point> connectAt_;
    std::optional<std::chrono::steady_clock::time_point> outcomeAt_;
};

} // namespace carrowen::tools

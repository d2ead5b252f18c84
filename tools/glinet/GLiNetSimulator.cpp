// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/glinet/GLiNetSimulator.h"

#include "core/text/Text.h"

#include <crypt.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace carrowen::tools {

namespace {
using Clock = std::chrono::steady_clock;

// -32601 is the JSON-RPC method-not-found code; -32000 is used for refused sessions and logins. At
// most nonceLimit unused nonces are kept.
constexpr std::int64_t accessDenied = -32000;
constexpr std::int64_t methodNotFound = -32601;
constexpr std::size_t nonceLimit = 16;

JSONValue rpcError(std::int64_t code, const std::string& message) {
    return JSONValue::object({{"code", code}, {"message", message}});
}

// The firmware's own digest of the login line, computed apart from the client's code.
std::optional<std::string> hexDigest(const std::string& text, const std::string& method) {
    const std::string name = asciiLowercased(method);
    if (name != "md5" && name != "sha256" && name != "sha512") {
        return std::nullopt;
    }
    const EVP_MD* md = EVP_get_digestbyname(name.c_str());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (md == nullptr || EVP_Digest(text.data(), text.size(), digest, &length, md, nullptr) != 1) {
        return std::nullopt;
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

// Each byte takes a fresh 64-bit draw and uses only its low eight bits; 16 bytes give 32 hex
// characters.
std::string randomHex(std::mt19937_64& random, int bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        auto value = random();
        out.push_back(hex[(value >> 4) & 15]);
        out.push_back(hex[value & 15]);
    }
    return out;
}

// A null object, a missing member and a non-string member all give an empty string, so callers
// cannot tell them apart from "".
std::string stringMember(const JSONValue* object, std::string_view key) {
    if (object == nullptr) {
        return {};
    }
    const JSONValue* member = (*object)[key];
    return member && member->ifString() ? *member->ifString() : std::string();
}
} // namespace

GLiNetSimulator::GLiNetSimulator(std::string_view adminPassword)
    : GLiNetSimulator(adminPassword, Challenge{}) {}

// The scheme is checked before crypt is called. crypt_r hashes the password with the
// "$scheme$salt" setting into the string the login hash is built from; a null result or one
// starting with '*' counts as refused. The crypt_data is zeroed before use and again after, so the
// password's work area does not stay in memory.
GLiNetSimulator::GLiNetSimulator(std::string_view adminPassword, Challenge challenge,
                                 std::string username)
    : random_(std::random_device{}()), username_(std::move(username)),
      challenge_(std::move(challenge)) {
    if (challenge_.scheme != 1 && challenge_.scheme != 5 && challenge_.scheme != 6) {
        throw std::invalid_argument("crypt scheme must be 1, 5 or 6");
    }
    // What the firmware keeps in its password file.
    const std::string setting = "$" + std::to_string(challenge_.scheme) + "$" + challenge_.salt;
    const std::string password(adminPassword);
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* stored = crypt_r(password.c_str(), setting.c_str(), data.get());
    if (stored == nullptr || stored[0] == '*') {
        throw std::runtime_error("the system's crypt refused the scheme");
    }
    storedCrypt_ = stored;
    std::memset(data.get(), 0, sizeof(crypt_data));

    // All RPC goes to POST /rpc. Only a 200 body starting with '<', the notJSON page, is labelled
    // HTML; the 401 and 500 bodies go out as application/json.
    server_.http().Post("/rpc", [this](const httplib::Request& request,
                                       httplib::Response& response) {
        int status = 200;
        std::string body = handle(request.body, status);
        response.status = status;
        response.set_content(body, status == 200 && body.rfind("<", 0) == 0 ? "text/html"
                                                                            : "application/json");
    });
}

GLiNetSimulator::~GLiNetSimulator() {
    stop();
}

// Clearing stopped_ lets waitSlowly sleep again after a stop and restart.
int GLiNetSimulator::start(int port) {
    {
        std::lock_guard lock(mutex_);
        stopped_ = false;
    }
    return server_.start(port);
}

// stopped_ is set and waiters notified before the server stops, so a handler sleeping in
// waitSlowly returns at once instead of holding its connection for the full delay.
void GLiNetSimulator::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    server_.stop();
}

std::string GLiNetSimulator::host() const {
    return "127.0.0.1:" + std::to_string(port());
}

// wait_for releases mutex_ while it waits, so other requests are served during the delay; it
// returns early once stopped_ is set.
void GLiNetSimulator::waitSlowly(double seconds) {
    std::unique_lock lock(mutex_);
    stopping_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopped_; });
}

// Every request is counted in arrived_, faulted ones too, and the fault settings are copied under
// the lock so a test may change them meanwhile. Faulted and unparsable requests return before
// reaching requests_.
std::string GLiNetSimulator::handle(const std::string& body, int& status) {
    Fault fault;
    double slow;
    {
        std::lock_guard lock(mutex_);
        ++arrived_;
        fault = fault_;
        slow = slowSeconds_;
    }
    switch (fault) {
    case Fault::unauthorized:
        status = 401;
        return "{\"error\":\"unauthorized\"}";
    case Fault::serverError:
        status = 500;
        return "internal server error";
    case Fault::notJSON:
        // The web server's own page while the admin service restarts.
        return "<!DOCTYPE html><html><head><title>GL.iNet Admin Panel</title></head><body>"
               "<p>The admin service is starting. This page will refresh by itself in a few "
               "seconds.</p></body></html>";
    case Fault::slow:
        waitSlowly(slow);
        break;
    case Fault::none:
        break;
    }

    JSONValue request;
    try {
        request = JSONValue::parse(body);
    } catch (const JSONParseError&) {
        // A body that is not JSON gets the parse-error code with a null id and is not recorded.
        return JSONValue::object({{"jsonrpc", "2.0"},
                                  {"id", nullptr},
                                  {"error", rpcError(-32700, "Parse error")}})
            .serialized();
    }

    Received received;
    if (const JSONValue* id = request["id"]) {
        received.id = *id;
    }
    received.method = stringMember(&request, "method");
    if (const JSONValue* params = request["params"]) {
        received.params = *params;
    }
    // For "call", params are [sid, object, method, args...]; the key "object.method" is set only
    // when both are strings.
    if (received.method == "call") {
        const JSONValue::Array* array = received.params.asArray();
        if (array != nullptr && array->size() >= 3 && (*array)[1].ifString() &&
            (*array)[2].ifString()) {
            received.call = *(*array)[1].ifString() + "." + *(*array)[2].ifString();
        }
    }

    JSONValue error;
    JSONValue result;
    {
        // dispatch runs under the lock, so RPC state changes never interleave with the test's
        // setters.
        std::lock_guard lock(mutex_);
        requests_.push_back(received);
        const std::string key = received.method == "call" ? received.call : received.method;
        // Injected answers are queued per key ("object.method" for calls, the method name
        // otherwise) and used once each, oldest first. They bypass dispatch entirely, the session
        // check included.
        if (auto queued = injected_.find(key);
            queued != injected_.end() && !queued->second.empty()) {
            Injected answer = std::move(queued->second.front());
            queued->second.erase(queued->second.begin());
            (answer.isError ? error : result) = std::move(answer.value);
        } else {
            result = dispatch(received, error);
        }
    }

    JSONValue answer = JSONValue::object({{"jsonrpc", "2.0"}, {"id", received.id}});
    // An answer holds either error or result, never both; a non-null error wins, which is how
    // dispatch and its helpers signal failure.
    if (!error.isNull()) {
        (*answer.mutableObject())["error"] = std::move(error);
    } else {
        (*answer.mutableObject())["result"] = std::move(result);
    }
    return answer.serialized();
}

JSONValue GLiNetSimulator::dispatch(const Received& request, JSONValue& error) {
    if (request.method == "challenge") {
        return challenge(error);
    }
    if (request.method == "login") {
        return login(request.params, error);
    }
    if (request.method != "call") {
        error = rpcError(methodNotFound, "Method not found");
        return {};
    }

    const JSONValue::Array* array = request.params.asArray();
    // Calls need at least three elements with string object and method names, or they get -32602.
    if (array == nullptr || array->size() < 3 || request.call.empty()) {
        error = rpcError(-32602, "Invalid params");
        return {};
    }
    const std::string sid = (*array)[0].ifString() ? *(*array)[0].ifString() : std::string();
    // The sid must be a string handed out by login and not cleared; rejectAllSessions_ refuses
    // even those.
    const bool signedIn = !sid.empty() && !rejectAllSessions_ &&
                          std::find(sessions_.begin(), sessions_.end(), sid) != sessions_.end();
    if (!signedIn) {
        error = rpcError(accessDenied, "Access denied");
        return {};
    }
    const std::string object = *(*array)[1].ifString();
    const std::string method = *(*array)[2].ifString();
    // The fourth element is optional; handlers get a null pointer when it is missing.
    const JSONValue* params = array->size() > 3 ? &(*array)[3] : nullptr;
    if (object == "repeater") {
        return callRepeater(method, params, error);
    }
    if (object == "vpn-client" || object == "wg-client" || object == "ovpn-client") {
        return callVPN(object, method, params, error);
    }
    error = rpcError(methodNotFound, "Method not found");
    return {};
}

// Refused while locked. Each call issues a fresh nonce; once more than nonceLimit are outstanding
// the oldest is dropped, so after 17 challenges the first nonce no longer logs in.
JSONValue GLiNetSimulator::challenge(JSONValue& error) {
    if (locked_) {
        error = rpcError(accessDenied, "Too many failed login attempts, try again later");
        return {};
    }
    std::string nonce = randomHex(random_, 16);
    nonces_.push_back(nonce);
    if (nonces_.size() > nonceLimit) {
        nonces_.erase(nonces_.begin());
    }
    JSONValue result = JSONValue::object({{"salt", challenge_.salt}, {"nonce", nonce}});
    auto& members = *result.mutableObject();
    switch (challenge_.algForm) {
    case Challenge::AlgForm::number:
        members["alg"] = challenge_.scheme;
        break;
    case Challenge::AlgForm::text:
        members["alg"] = std::to_string(challenge_.scheme);
        break;
    case Challenge::AlgForm::absent:
        break;
    }
    if (!challenge_.hashMethod.empty()) {
        members["hash-method"] = challenge_.hashMethod;
    }
    return result;
}

JSONValue GLiNetSimulator::login(const JSONValue& params, JSONValue& error) {
    if (locked_) {
        error = rpcError(accessDenied, "Too many failed login attempts, try again later");
        return {};
    }
    const std::string username = stringMember(&params, "username");
    const std::string hash = stringMember(&params, "hash");
    // The firmware hashes "user:crypt:nonce" from its password file with the announced
    // method; any nonce it handed out and has not used yet will do.
    const std::string method = challenge_.hashMethod.empty() ? "md5" : challenge_.hashMethod;
    auto match = nonces_.end();
    if (username == username_ && !hash.empty()) {
        match = std::find_if(nonces_.begin(), nonces_.end(), [&](const std::string& nonce) {
            return hexDigest(username_ + ":" + storedCrypt_ + ":" + nonce, method) == hash;
        });
    }
    if (match == nonces_.end()) {
        // Only consecutive failures count. With lockAfter_ 3 the third wrong hash in a row locks,
        // and then challenge and login refuse until unlock(); a lockAfter_ of 0 or less never
        // locks.
        ++failuresInARow_;
        if (lockAfter_ > 0 && failuresInARow_ >= lockAfter_) {
            locked_ = true;
        }
        error = rpcError(accessDenied, "Access denied");
        return {};
    }
    // The used nonce is removed so the same hash cannot log in twice. Sessions stay valid until
    // expireSessions.
    nonces_.erase(match);
    failuresInARow_ = 0;
    std::string sid = randomHex(random_, 16);
    sessions_.push_back(sid);
    return JSONValue::object({{"username", username_}, {"sid", sid}});
}

// Every status read is counted. While connecting, state 1 is answered until both the read count is
// spent and readyAt has passed; the read that ends the phase stamps outcomeAt_. Example:
// connectReads 2 and no delay give state 1, state 1, then the outcome.
JSONValue GLiNetSimulator::repeaterStatus() {
    ++statusReads_;
    if (!upstream_) {
        return JSONValue::object({{"state", 0}});
    }
    Upstream& link = *upstream_;
    if (link.connecting) {
        if (link.readsLeft > 0 || Clock::now() < link.readyAt) {
            if (link.readsLeft > 0) {
                --link.readsLeft;
            }
            return JSONValue::object({{"state", 1}, {"ssid", link.ssid}});
        }
        link.connecting = false;
        outcomeAt_ = Clock::now();
    }
    // A failed join reports state 3 with its SSID until another connect replaces it.
    if (!link.succeeds) {
        return JSONValue::object({{"state", 3}, {"ssid", link.ssid}});
    }
    // Without a break the last air network with that SSID sets the signal; -60 stays when none
    // matches.
    int signal = -60;
    for (const AirNetwork& network : air_) {
        if (network.ssid == link.ssid) {
            signal = network.signal;
        }
    }
    return JSONValue::object(
        {{"state", 2},
         {"ssid", link.ssid},
         {"signal", signal},
         {"ipv4", JSONValue::object({{"ip", "10.71.4.23/24"}, {"gateway", "10.71.4.1"}})}});
}

JSONValue GLiNetSimulator::callRepeater(const std::string& method, const JSONValue* params,
                                        JSONValue& error) {
    if (method == "get_status") {
        return repeaterStatus();
    }
    // Each air network is listed with a fixed BSSID and channel; saved is true when any saved
    // entry has its SSID, and encryption is enabled exactly when the network has a key.
    if (method == "scan") {
        JSONValue::Array list;
        for (const AirNetwork& network : air_) {
            const bool saved =
                std::any_of(saved_.begin(), saved_.end(),
                            [&](const SavedNetwork& entry) { return entry.ssid == network.ssid; });
            list.push_back(JSONValue::object(
                {{"ssid", network.ssid},
                 {"bssid", "94:83:c4:12:34:56"},
                 {"channel", 6},
                 {"signal", network.signal},
                 {"saved", saved},
                 {"encryption",
                  JSONValue::object({{"enabled", network.key.has_value()},
                                     {"description", network.key ? "WPA2-PSK" : "Open"}})}}));
        }
        return JSONValue::object({{"res", JSONValue(std::move(list))}});
    }
    if (method == "get_saved_ap_list") {
        JSONValue::Array list;
        for (const SavedNetwork& network : saved_) {
            list.push_back(
                JSONValue::object({{"ssid", network.ssid}, {"key", network.key.value_or("")}}));
        }
        return JSONValue::object({{"res", JSONValue(std::move(list))}});
    }
    // A missing ssid param reads as "" and removes only entries with an empty SSID; the answer is
    // {} whether or not anything was removed.
    if (method == "remove_saved_ap") {
        const std::string ssid = stringMember(params, "ssid");
        std::erase_if(saved_, [&](const SavedNetwork& entry) { return entry.ssid == ssid; });
        return JSONValue::object({});
    }
    if (method == "connect") {
        // A set rejection answers as a result carrying err_code (and err_msg when given), not as
        // an RPC error, and leaves the current upstream untouched.
        if (rejection_) {
            JSONValue answer = JSONValue::object({{"err_code", rejection_->first}});
            if (rejection_->second) {
                (*answer.mutableObject())["err_msg"] = *rejection_->second;
            }
            return answer;
        }
        const std::string ssid = stringMember(params, "ssid");
        const std::string key = stringMember(params, "key");
        bool succeeds = false;
        // The last air network with the SSID decides: open ones always succeed, keyed ones need
        // the exact key; an SSID not on the air fails.
        for (const AirNetwork& network : air_) {
            if (network.ssid == ssid) {
                succeeds = !network.key || *network.key == key;
            }
        }
        // Each connect starts a new connecting phase with the current connectReads_ and
        // connectDelay_, stamps connectAt_ and clears outcomeAt_.
        upstream_ = Upstream{ssid, succeeds, connectReads_,
                             Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(connectDelay_)),
                             true};
        connectAt_ = Clock::now();
        outcomeAt_.reset();
        const JSONValue* remember = params ? (*params)["remember"] : nullptr;
        // Only a succeeding connect with remember true is saved, replacing any entry for the same
        // SSID; an empty key is stored as none.
        if (succeeds && remember && remember->ifBool() && *remember->ifBool()) {
            std::erase_if(saved_, [&](const SavedNetwork& entry) { return entry.ssid == ssid; });
            saved_.push_back({ssid, key.empty() ? std::nullopt : std::optional(key)});
        }
        return JSONValue::object({});
    }
    error = rpcError(methodNotFound, "Method not found");
    return {};
}

JSONValue GLiNetSimulator::callVPN(const std::string& object, const std::string& method,
                                   const JSONValue* params, JSONValue& error) {
    // Unified mode answers only vpn-client; legacy mode answers only wg-client and ovpn-client;
    // the other objects get method-not-found.
    const bool answers = (vpnMode_ == VPNMode::unified && object == "vpn-client") ||
                         (vpnMode_ == VPNMode::legacy && object != "vpn-client");
    if (!answers) {
        error = rpcError(methodNotFound, "Method not found");
        return {};
    }
    if (object == "vpn-client") {
        if (method == "get_status") {
            return JSONValue::object({{"status_list", JSONValue(tunnels_)}});
        }
        if (method == "set_tunnel" && params != nullptr) {
            // Matching is by JSON equality of tunnel_id, or peer_id when a tunnel has none, and
            // only the first match changes. A missing or non-boolean enabled turns the tunnel off.
            // No params or no match answers -32602.
            const JSONValue* id = (*params)["tunnel_id"];
            const JSONValue* enabled = (*params)["enabled"];
            for (JSONValue& tunnel : tunnels_) {
                // Some firmware lists WireGuard tunnels by their peer id only.
                const JSONValue* tunnelID =
                    tunnel["tunnel_id"] ? tunnel["tunnel_id"] : tunnel["peer_id"];
                if (id && tunnelID && tunnel.mutableObject() && *tunnelID == *id) {
                    const bool on = enabled && enabled->ifBool() && *enabled->ifBool();
                    (*tunnel.mutableObject())["enabled"] = on;
                    (*tunnel.mutableObject())["status"] = on ? 1 : 0;
                    return JSONValue::object({});
                }
            }
            error = rpcError(-32602, "Invalid params");
            return {};
        }
        error = rpcError(methodNotFound, "Method not found");
        return {};
    }

    // The wg-client and ovpn-client status objects are kept apart. An unset status reads as
    // {"status":0}, and start or stop only works once the test has set a status object.
    std::optional<JSONValue>& status = object == "wg-client" ? wireGuard_ : openVPN_;
    if (method == "get_status") {
        return status ? *status : JSONValue::object({{"status", 0}});
    }
    if ((method == "start" || method == "stop") && status && status->mutableObject()) {
        (*status->mutableObject())["status"] = method == "start" ? 1 : 0;
        return JSONValue::object({});
    }
    error = rpcError(methodNotFound, "Method not found");
    return {};
}

void GLiNetSimulator::expireSessions() {
    std::lock_guard lock(mutex_);
    sessions_.clear();
}

void GLiNetSimulator::setRejectAllSessions(bool reject) {
    std::lock_guard lock(mutex_);
    rejectAllSessions_ = reject;
}

// The failure counter is not reset here, so lowering the limit can make the next failure lock at
// once.
void GLiNetSimulator::setLockAfterFailures(int failures) {
    std::lock_guard lock(mutex_);
    lockAfter_ = failures;
}

// lock() leaves the failure counter as it is; unlock() clears both.
void GLiNetSimulator::lock() {
    std::lock_guard lock(mutex_);
    locked_ = true;
}

void GLiNetSimulator::unlock() {
    std::lock_guard lock(mutex_);
    locked_ = false;
    failuresInARow_ = 0;
}

// Answers for one key come out in the order these calls queued them.
void GLiNetSimulator::answerNextWithError(const std::string& key, JSONValue error) {
    std::lock_guard lock(mutex_);
    injected_[key].push_back({true, std::move(error)});
}

void GLiNetSimulator::answerNextWithResult(const std::string& key, JSONValue result) {
    std::lock_guard lock(mutex_);
    injected_[key].push_back({false, std::move(result)});
}

// The fault applies to every request until changed; slowSeconds is read only for Fault::slow.
void GLiNetSimulator::setFault(Fault fault, double slowSeconds) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
    slowSeconds_ = slowSeconds;
}

void GLiNetSimulator::addNetwork(AirNetwork network) {
    std::lock_guard lock(mutex_);
    air_.push_back(std::move(network));
}

void GLiNetSimulator::setSavedNetworks(std::vector<SavedNetwork> networks) {
    std::lock_guard lock(mutex_);
    saved_ = std::move(networks);
}

std::vector<SavedNetwork> GLiNetSimulator::savedNetworks() const {
    std::lock_guard lock(mutex_);
    return saved_;
}

void GLiNetSimulator::setConnectReads(int reads) {
    std::lock_guard lock(mutex_);
    connectReads_ = reads;
}

void GLiNetSimulator::setConnectDelay(double seconds) {
    std::lock_guard lock(mutex_);
    connectDelay_ = seconds;
}

void GLiNetSimulator::rejectConnects(int code, std::optional<std::string> message) {
    std::lock_guard lock(mutex_);
    rejection_ = std::make_pair(code, std::move(message));
}

void GLiNetSimulator::acceptConnects() {
    std::lock_guard lock(mutex_);
    rejection_.reset();
}

// The upstream starts already joined and not connecting, so get_status reports state 2 at once;
// connectAt_ and outcomeAt_ are left unchanged.
void GLiNetSimulator::setConnected(const std::string& ssid) {
    std::lock_guard lock(mutex_);
    upstream_ = Upstream{ssid, true, 0, Clock::now(), false};
}

void GLiNetSimulator::setVPNMode(VPNMode mode) {
    std::lock_guard lock(mutex_);
    vpnMode_ = mode;
}

void GLiNetSimulator::setTunnels(JSONValue::Array statusList) {
    std::lock_guard lock(mutex_);
    tunnels_ = std::move(statusList);
}

JSONValue::Array GLiNetSimulator::tunnels() const {
    std::lock_guard lock(mutex_);
    return tunnels_;
}

void GLiNetSimulator::setWireGuardStatus(std::optional<JSONValue> status) {
    std::lock_guard lock(mutex_);
    wireGuard_ = std::move(status);
}

void GLiNetSimulator::setOpenVPNStatus(std::optional<JSONValue> status) {
    std::lock_guard lock(mutex_);
    openVPN_ = std::move(status);
}

std::vector<GLiNetSimulator::Received> GLiNetSimulator::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// In arrival order: for calls the fourth array element, or null when absent; for other methods the
// whole params.
std::vector<JSONValue> GLiNetSimulator::paramsOf(const std::string& key) const {
    std::lock_guard lock(mutex_);
    std::vector<JSONValue> found;
    for (const Received& request : requests_) {
        if ((request.method == "call" ? request.call : request.method) == key) {
            const JSONValue::Array* array = request.params.asArray();
            if (request.method == "call") {
                found.push_back(array && array->size() > 3 ? (*array)[3] : JSONValue());
            } else {
                found.push_back(request.params);
            }
        }
    }
    return found;
}

std::optional<JSONValue> GLiNetSimulator::lastConnect() const {
    // paramsOf takes the lock itself, so none is taken here.
    auto all = paramsOf("repeater.connect");
    if (all.empty()) {
        return std::nullopt;
    }
    return all.back();
}

int GLiNetSimulator::requestsArrived() const {
    std::lock_guard lock(mutex_);
    return arrived_;
}

int GLiNetSimulator::statusReads() const {
    std::lock_guard lock(mutex_);
    return statusReads_;
}

// Set only by connects that were not rejected; compared with outcomeShownAt it gives how long the
// outcome took to appear.
std::optional<std::chrono::steady_clock::time_point> GLiNetSimulator::connectReceivedAt() const {
    std::lock_guard lock(mutex_);
    return connectAt_;
}

std::optional<std::chrono::steady_clock::time_point> GLiNetSimulator::outcomeShownAt() const {
    std::lock_guard lock(mutex_);
    return outcomeAt_;
}

// arrived_ and statusReads_ keep counting across this.
void GLiNetSimulator::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

} // namespace carrowen::tools

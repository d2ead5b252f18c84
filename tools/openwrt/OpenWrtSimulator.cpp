// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/openwrt/OpenWrtSimulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>

namespace carrowen::tools {

namespace {

// ubus status codes, sent as the first element of a call's result array.
constexpr int ubusOK = 0;
constexpr int ubusInvalidArgument = 2;
constexpr int ubusMethodNotFound = 3;
constexpr int ubusNotFound = 4;
constexpr int ubusNoData = 5;
constexpr int ubusPermissionDenied = 6;

// JSON-RPC error codes of the HTTP gateway, sent in the "error" member.
constexpr int rpcAccessDenied = -32002;
constexpr int rpcObjectNotFound = -32000;
constexpr int rpcMethodNotFound = -32601;
constexpr int rpcInvalidParams = -32602;
constexpr int rpcParseError = -32700;

const char* const anonymous = "00000000000000000000000000000000";
const char* const luciGateway = "/cgi-bin/luci/admin/ubus";
const char* const travelmateScript = "/etc/init.d/travelmate";
const char* const runtimePaths[] = {"/tmp/trm_runtime.json",
                                    "/var/run/travelmate/travelmate.runtime.json"};

// Thrown inside call handlers (by scanResults) and caught in handle, where its code becomes a
// JSON-RPC error instead of a ubus status.
struct Fault {
    int code;
};

// A ubus-style result: [code] alone, or [code, data] when there is data to return.
JSONValue status(int code) {
    return JSONValue::array({code});
}
JSONValue status(int code, JSONValue data) {
    return JSONValue::array({code, std::move(data)});
}

// An option such as "network" holds interface names separated by spaces, and only whole words
// match. For example "lan wwan" lists "wwan", but "wwan6" does not.
bool listsInterface(const std::string& network, const std::string& iface) {
    std::istringstream words(network);
    std::string word;
    while (words >> word) {
        if (word == iface) {
            return true;
        }
    }
    return false;
}

// Maps a security name to the iwinfo encryption object shown in scan results. Any name that is not
// listed, "none" included, gives {"enabled": false}.
JSONValue encryptionObject(const std::string& security) {
    auto psk = [](JSONValue wpa, JSONValue auth, JSONValue ciphers) {
        return JSONValue::object({{"enabled", true},
                                  {"wpa", std::move(wpa)},
                                  {"authentication", std::move(auth)},
                                  {"ciphers", std::move(ciphers)}});
    };
    if (security == "psk") {
        return psk(JSONValue::array({1}), JSONValue::array({"psk"}), JSONValue::array({"ccmp"}));
    }
    if (security == "psk+tkip") {
        return psk(JSONValue::array({1}), JSONValue::array({"psk"}), JSONValue::array({"tkip"}));
    }
    if (security == "psk2") {
        return psk(JSONValue::array({2}), JSONValue::array({"psk"}), JSONValue::array({"ccmp"}));
    }
    if (security == "psk-mixed") {
        return psk(JSONValue::array({1, 2}), JSONValue::array({"psk"}),
                   JSONValue::array({"ccmp", "tkip"}));
    }
    if (security == "sae") {
        return psk(JSONValue::array({3}), JSONValue::array({"sae"}), JSONValue::array({"ccmp"}));
    }
    if (security == "sae-mixed") {
        return psk(JSONValue::array({2, 3}), JSONValue::array({"psk", "sae"}),
                   JSONValue::array({"ccmp"}));
    }
    if (security == "owe") {
        return psk(JSONValue::array({3}), JSONValue::array({"owe"}), JSONValue::array({"ccmp"}));
    }
    if (security == "wpa2-eap") {
        return psk(JSONValue::array({2}), JSONValue::array({"802.1x"}), JSONValue::array({"ccmp"}));
    }
    if (security == "wep") {
        return JSONValue::object({{"enabled", true}, {"wep", JSONValue::array({"open"})}});
    }
    return JSONValue::object({{"enabled", false}});
}

} // namespace

// The option's text, or "" when the section lacks it.
std::string OpenWrtSimulator::option(const Section& section, const char* name) {
    auto found = section.options.find(name);
    return found == section.options.end() ? "" : textOf(&found->second);
}

// Builds the committed configs. The first loop adds one wifi-device per radio; the second adds an
// AP interface "default_<radio>" for each, so every device comes before every interface. A radio
// listed in disabledRadios gets disabled "1".
OpenWrtSimulator::OpenWrtSimulator(Options options) : options_(std::move(options)) {
    Config wireless;
    for (const auto& radio : options_.radios) {
        bool off =
            std::count(options_.disabledRadios.begin(), options_.disabledRadios.end(), radio) > 0;
        wireless.push_back(
            {radio, "wifi-device", false, {{"type", "mac80211"}, {"disabled", off ? "1" : "0"}}});
    }
    for (const auto& radio : options_.radios) {
        wireless.push_back({"default_" + radio,
                            "wifi-iface",
                            false,
                            {{"device", radio},
                             {"mode", "ap"},
                             {"network", "lan"},
                             {"ssid", "OpenWrt"},
                             {"encryption", "none"}}});
    }
    committed_["wireless"] = wireless;
    Config network{{"loopback", "interface", false, {{"proto", "static"}}},
                   {"lan", "interface", false, {{"proto", "static"}}}};
    // The travelmate interface exists in "network" only when travelmate is installed and an
    // interface name was given.
    if (options_.travelmateInstalled && !options_.travelmateInterface.empty()) {
        network.push_back({options_.travelmateInterface, "interface", false, {{"proto", "dhcp"}}});
    }
    committed_["network"] = network;
    if (options_.travelmateInstalled) {
        JSONValue::Object global{{"trm_enabled", "1"}};
        if (!options_.travelmateInterface.empty()) {
            // Without trm_iface, trmInterface() returns "", so stations get an empty network and
            // interfaceDump shows no travelmate interface.
            global["trm_iface"] = options_.travelmateInterface;
        }
        committed_["travelmate"] = Config{{"global", "travelmate", false, global}};
    }

    // A single POST handler covers every path and handle decides which paths are gateways. A 200
    // answer is sent as JSON and any other status as HTML.
    server_.http().Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        int code = 200;
        std::string answer = handle(request.path, request.body, code);
        response.status = code;
        response.set_content(answer, code == 200 ? "application/json" : "text/html");
    });
}

OpenWrtSimulator::~OpenWrtSimulator() {
    stop();
}

std::string OpenWrtSimulator::start(int port) {
    server_.start(port);
    return server_.baseURL();
}

void OpenWrtSimulator::stop() {
    server_.stop();
}

// Time in seconds. An injected clock lets tests move past session expiries and rollback deadlines
// without waiting.
double OpenWrtSimulator::now() const {
    if (options_.clock) {
        return options_.clock();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void OpenWrtSimulator::addNetwork(AirNetwork network) {
    std::lock_guard lock(mutex_);
    air_.push_back(std::move(network));
}

void OpenWrtSimulator::addStation(const std::string& section, const std::string& ssid,
                                  const std::string& key, const std::string& radio) {
    std::lock_guard lock(mutex_);
    // The station is added disabled, on the current travelmate interface. That interface is ""
    // when travelmate has no trm_iface.
    JSONValue::Object station{{"device", radio},
                              {"mode", "sta"},
                              {"network", trmInterface()},
                              {"ssid", ssid},
                              {"encryption", key.empty() ? "none" : "psk2"},
                              {"disabled", "1"}};
    // An empty key makes the station open: encryption "none" and no "key" option.
    if (!key.empty()) {
        station["key"] = key;
    }
    committed_["wireless"].push_back({section, "wifi-iface", false, station});
    if (committed_.count("travelmate")) {
        // The uplink section's name shares anonymousCounter_ with anonymous uci adds, e.g. a
        // counter at 0 gives "cfg900" and moves to 1.
        committed_["travelmate"].push_back({"cfg" + std::to_string(900 + anonymousCounter_++),
                                            "uplink",
                                            true,
                                            {{"enabled", "1"}, {"device", radio}, {"ssid", ssid}}});
    }
}

void OpenWrtSimulator::addSection(const std::string& config, const std::string& name,
                                  const std::string& type, JSONValue::Object options) {
    std::lock_guard lock(mutex_);
    committed_[config].push_back({name, type, false, std::move(options)});
}

void OpenWrtSimulator::failScans(const std::string& radio) {
    std::lock_guard lock(mutex_);
    failingScans_.push_back(radio);
}

void OpenWrtSimulator::expireSessions() {
    std::lock_guard lock(mutex_);
    // Staged changes go with the sessions. A pending apply is not cancelled: awaiting_ stays set,
    // so expire() still rolls it back at its deadline.
    sessions_.clear();
}

void OpenWrtSimulator::failConfirms(int count) {
    std::lock_guard lock(mutex_);
    // The next `count` "confirm" calls answer HTTP 503 before anything else about them is checked.
    confirmFailures_ = count;
}

void OpenWrtSimulator::setRuntime(const std::string& status, const std::string& stationID) {
    std::lock_guard lock(mutex_);
    // Fixes the travelmate runtime report. With readsLeft_ at 0, the next read reports this status
    // at once; no SSID is connected or pending, so the travelmate interface reads as down.
    runtimePresent_ = true;
    runtimeStatus_ = finalStatus_ = status;
    stationID_ = finalStationID_ = stationID;
    readsLeft_ = 0;
    connectedSSID_.reset();
    pendingSSID_.reset();
}

void OpenWrtSimulator::force(std::function<std::optional<Forced>(const Received&)> answer) {
    std::lock_guard lock(mutex_);
    // Called on every request after it has been recorded. An answer returned here replaces all
    // normal handling with its status and body.
    forced_ = std::move(answer);
}

void OpenWrtSimulator::beforeEach(std::function<void(const Received&)> hook) {
    std::lock_guard lock(mutex_);
    beforeEach_ = std::move(hook);
}

std::vector<OpenWrtSimulator::Received> OpenWrtSimulator::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<JSONValue> OpenWrtSimulator::sections(const std::string& config, bool pending) const {
    std::lock_guard lock(mutex_);
    Configs configs = committed_;
    // With pending set, each session's staged changes are replayed on a copy of the committed
    // configs, so the result shows what an apply would commit.
    if (pending) {
        for (const auto& [token, session] : sessions_) {
            for (Change change : session.changes) {
                JSONValue data;
                OpenWrtSimulator::change(configs, change.method, change.args, data);
            }
        }
    }
    std::vector<JSONValue> list;
    auto found = configs.find(config);
    if (found == configs.end()) {
        return list;
    }
    for (const auto& section : found->second) {
        JSONValue::Object values = section.options;
        // ".name" and ".type" are added alongside the options so that callers can tell sections
        // apart.
        values[".name"] = section.name;
        values[".type"] = section.type;
        list.emplace_back(std::move(values));
    }
    return list;
}

bool OpenWrtSimulator::awaitingConfirm() const {
    std::lock_guard lock(mutex_);
    return awaiting_;
}

int OpenWrtSimulator::setupRuns() const {
    std::lock_guard lock(mutex_);
    return setupRuns_;
}

int OpenWrtSimulator::restarts() const {
    std::lock_guard lock(mutex_);
    return restarts_;
}

int OpenWrtSimulator::rollbacks() const {
    std::lock_guard lock(mutex_);
    return rollbacks_;
}

// Reads trm_iface from the committed "global" section only, not from staged changes. Returns ""
// when travelmate has no config, no global section or no such option.
std::string OpenWrtSimulator::trmInterface() const {
    auto config = committed_.find("travelmate");
    if (config == committed_.end()) {
        return "";
    }
    for (const auto& section : config->second) {
        if (section.name == "global") {
            auto iface = section.options.find("trm_iface");
            return iface == section.options.end() ? "" : textOf(&iface->second);
        }
    }
    return "";
}

// Called at the start of each request while the lock is held, so a rollback or a session expiry
// takes effect only when some request arrives. The rollback puts back the backup_ taken at apply.
void OpenWrtSimulator::expire() {
    // An apply nobody confirmed in time is undone by the router itself.
    if (awaiting_ && now() >= rollbackAt_) {
        committed_ = backup_;
        awaiting_ = false;
        applyingSession_.clear();
        ++rollbacks_;
    }
    // An idle session ends, and the changes it staged with it.
    std::erase_if(sessions_, [this](const auto& entry) { return entry.second.expiry <= now(); });
}

bool OpenWrtSimulator::knownObject(const std::string& object) const {
    for (const char* known :
         {"session", "uci", "file", "iwinfo", "luci-rpc", "network.interface", "luci"}) {
        if (object == known) {
            return true;
        }
    }
    // "rc" exists only when the rcInitAvailable option is set; the other objects always exist.
    return object == "rc" && options_.rcInitAvailable;
}

OpenWrtSimulator::Configs OpenWrtSimulator::view(const std::string& token) const {
    // The committed configs with the token's staged changes replayed in order on a copy. An
    // unknown token sees only what is committed.
    Configs configs = committed_;
    auto session = sessions_.find(token);
    if (session != sessions_.end()) {
        for (Change change : session->second.changes) {
            // A change that no longer fits what is committed is skipped, as uci does.
            JSONValue data;
            OpenWrtSimulator::change(configs, change.method, change.args, data);
        }
    }
    return configs;
}

std::string OpenWrtSimulator::handle(const std::string& path, const std::string& body,
                                     int& httpStatus) {
    std::lock_guard lock(mutex_);
    expire();

    // A body that does not parse stays a null JSON value. It is still recorded and shown to the
    // hooks, and at a gateway path it gets a Parse error.
    Received request{path, JSONValue()};
    try {
        request.body = JSONValue::parse(body);
    } catch (const std::exception&) {
    }
    received_.push_back(request);
    if (beforeEach_) {
        // The hook runs while the simulator's lock is held, before any forced answer or normal
        // handling.
        beforeEach_(request);
    }
    if (forced_) {
        if (auto answer = forced_(request)) {
            httpStatus = answer->status;
            return answer->body;
        }
    }

    // The LuCI gateway path is always served. "/ubus" is served unless luciOnly is set, and every
    // other path gets a 404 page.
    const bool gateway = path == luciGateway || (path == "/ubus" && !options_.luciOnly);
    if (!gateway) {
        httpStatus = 404;
        return "<html><body><h1>404 Not Found</h1></body></html>";
    }

    // The request's id is echoed back, or null when it has none.
    JSONValue id = request.body["id"] ? *request.body["id"] : JSONValue();
    auto answer = [&](const char* member, JSONValue value) {
        return JSONValue::object({{"jsonrpc", "2.0"}, {"id", id}, {member, std::move(value)}})
            .serialized();
    };
    auto fault = [&](int code, const char* message) {
        return answer("error", JSONValue::object({{"code", code}, {"message", message}}));
    };

    if (request.body.asObject() == nullptr) {
        return fault(rpcParseError, "Parse error");
    }
    const std::string method = textOf(request.body["method"]);
    const JSONValue* params = request.body["params"];
    if (method == "list") {
        // Without names the gateway lists nothing; with names, those objects it has.
        JSONValue::Object objects;
        if (const auto* names = params ? params->asArray() : nullptr) {
            for (const auto& name : *names) {
                if (knownObject(textOf(&name))) {
                    objects[textOf(&name)] = JSONValue::Object{};
                }
            }
        }
        return answer("result", JSONValue(objects));
    }
    if (method != "call") {
        return fault(rpcMethodNotFound, "Method not found");
    }
    const auto* list = params ? params->asArray() : nullptr;
    // A call's params must be exactly [token, object, method, args], with args an object.
    if (list == nullptr || list->size() != 4 || (*list)[3].asObject() == nullptr) {
        return fault(rpcInvalidParams, "Invalid params");
    }
    const std::string token = textOf(&(*list)[0]);
    const std::string object = textOf(&(*list)[1]);
    const std::string call = textOf(&(*list)[2]);
    const JSONValue& args = (*list)[3];

    // The object is looked up before the session is checked.
    if (!knownObject(object)) {
        return fault(rpcObjectNotFound, "Object not found");
    }
    // Signing in needs no session, so the token sent with a login is ignored.
    if (object == "session" && call == "login") {
        return answer("result", session(call, token, args));
    }
    auto session = sessions_.find(token);
    if (session == sessions_.end()) {
        return fault(rpcAccessDenied, "Access denied");
    }
    // Every accepted call slides the session's expiry to now plus its timeout.
    session->second.expiry = now() + session->second.timeout;

    try {
        int http = 200;
        // session and uci calls are handled with the caller's token; other objects go to dispatch.
        // Only uci can change http, when a confirm is made to fail.
        JSONValue result = object == "session" ? this->session(call, token, args)
                           : object == "uci"   ? uci(call, args, token, http)
                                               : dispatch(object, call, args);
        if (http != 200) {
            httpStatus = http;
            return "<html><body>Service Unavailable</body></html>";
        }
        return answer("result", result);
    } catch (const Fault& failure) {
        // The message is chosen from the code: -32000 reads "Object not found", any other code
        // "Method not found".
        return fault(failure.code,
                     failure.code == rpcObjectNotFound ? "Object not found" : "Method not found");
    }
}

JSONValue OpenWrtSimulator::session(const std::string& method, const std::string& token,
                                    const JSONValue& args) {
    if (method == "login") {
        const std::string username = textOf(args["username"]);
        // A wrong username or password answers ubus status 6 inside a successful JSON-RPC result,
        // not a JSON-RPC error.
        if (username != options_.username || textOf(args["password"]) != options_.password) {
            return status(ubusPermissionDenied);
        }
        // While an apply waits for its confirmation, its user signs in to the session that
        // made it, so that the change can still be confirmed.
        if (awaiting_) {
            // The earlier session is reused only while it still exists and belongs to the same
            // user; otherwise a new session is made.
            auto pending = sessions_.find(applyingSession_);
            if (pending != sessions_.end() && pending->second.username == username) {
                pending->second.expiry = now() + pending->second.timeout;
                return status(ubusOK, JSONValue::object({{"ubus_rpc_session", applyingSession_},
                                                         {"timeout", pending->second.timeout},
                                                         {"expires", pending->second.timeout}}));
            }
        }
        // An integer "timeout" in the args sets the session's lifetime; when it is absent or not
        // an integer, 300 seconds is used.
        double timeout = args["timeout"] ? args["timeout"]->asInt().value_or(300) : 300;
        char buffer[40];
        // The token is formatted as 32 hexadecimal digits from an incremented counter.
        std::snprintf(buffer, sizeof buffer, "%032x", ++tokenCounter_ * 2654435761u);
        sessions_[buffer] = Session{username, timeout, now() + timeout, {}};
        return status(ubusOK, JSONValue::object({{"ubus_rpc_session", buffer},
                                                 {"timeout", timeout},
                                                 {"expires", timeout}}));
    }
    if (method == "destroy") {
        const JSONValue* named = args["ubus_rpc_session"];
        // Destroys the session named in the args, or else the caller's own session; answers status
        // 4 when there is no such session.
        if (sessions_.erase(named ? textOf(named) : token) == 0) {
            return status(ubusNotFound);
        }
        return status(ubusOK);
    }
    return status(ubusMethodNotFound);
}

JSONValue OpenWrtSimulator::dispatch(const std::string& object, const std::string& method,
                                     const JSONValue& args) {
    if (object == "file") {
        return file(method, args);
    }
    if (object == "iwinfo" && method == "scan") {
        return scanResults(textOf(args["device"]));
    }
    if (object == "luci-rpc" && method == "getWirelessDevices") {
        return status(ubusOK, wirelessDevices());
    }
    if (object == "network.interface" && method == "dump") {
        return status(ubusOK, interfaceDump());
    }
    // Both rc init and LuCI's setInitAction restart travelmate, and only when the name is
    // "travelmate" and travelmate is installed; the LuCI form also returns {"result": true}.
    if (object == "rc" && method == "init") {
        if (textOf(args["name"]) != "travelmate" || !options_.travelmateInstalled) {
            return status(ubusNotFound);
        }
        restartTravelmate();
        return status(ubusOK);
    }
    if (object == "luci" && method == "setInitAction") {
        if (textOf(args["name"]) != "travelmate" || !options_.travelmateInstalled) {
            return status(ubusNotFound);
        }
        restartTravelmate();
        return status(ubusOK, JSONValue::object({{"result", true}}));
    }
    return status(ubusMethodNotFound);
}

// Applies one uci change to `configs` and returns a ubus code. The same function checks a change
// when it is staged and replays it in view() and sections(). Only "add" fills `data`.
int OpenWrtSimulator::change(Configs& configs, const std::string& method, JSONValue& args,
                             JSONValue& data) {
    auto configIt = configs.find(textOf(args["config"]));
    if (configIt == configs.end()) {
        return ubusNotFound;
    }
    Config& config = configIt->second;
    auto find = [&](const std::string& name) {
        return std::find_if(config.begin(), config.end(),
                            [&](const Section& s) { return s.name == name; });
    };
    auto setOptions = [](Section& section, const JSONValue* values) {
        if (const auto* object = values ? values->asObject() : nullptr) {
            for (const auto& [name, value] : *object) {
                section.options[name] = value;
            }
        }
    };

    if (method == "set") {
        auto section = find(textOf(args["section"]));
        if (section == config.end()) {
            return ubusNotFound;
        }
        // Options are merged: the given ones are overwritten and all others are kept.
        setOptions(*section, args["values"]);
        return ubusOK;
    }
    if (method == "add") {
        const std::string type = textOf(args["type"]);
        const std::string name = textOf(args["name"]);
        // The name is always present by this point, because uci() makes one up before staging an
        // add that has none.
        if (type.empty() || name.empty()) {
            return ubusInvalidArgument;
        }
        data = JSONValue::object({{"section", name}});
        // A name that is taken is not refused: the section takes the type and the new
        // options are merged into it.
        if (auto section = find(name); section != config.end()) {
            section->type = type;
            setOptions(*section, args["values"]);
            return ubusOK;
        }
        const JSONValue* anonymous = args[".anonymous"];
        // The section is anonymous only when ".anonymous" is the boolean true.
        Section section{name, type, anonymous && anonymous->asBool().value_or(false), {}};
        setOptions(section, args["values"]);
        config.push_back(std::move(section));
        return ubusOK;
    }
    if (method == "delete") {
        auto section = find(textOf(args["section"]));
        if (section == config.end()) {
            return ubusNotFound;
        }
        // Removes a single option, or the listed options, or the whole section when neither is
        // given. Option names the section lacks are ignored.
        if (args["option"]) {
            section->options.erase(textOf(args["option"]));
        } else if (const auto* options = args["options"] ? args["options"]->asArray() : nullptr) {
            for (const auto& option : *options) {
                section->options.erase(textOf(&option));
            }
        } else {
            config.erase(section);
        }
        return ubusOK;
    }
    if (method == "order") {
        const JSONValue* names = args["sections"];
        if (names == nullptr || names->asArray() == nullptr) {
            return ubusInvalidArgument;
        }
        // Each listed section moves to its position in the list, one after the other.
        std::size_t position = 0;
        for (const auto& entry : *names->asArray()) {
            auto section = find(textOf(&entry));
            if (section == config.end()) {
                continue;
            }
            Section moved = std::move(*section);
            config.erase(section);
            config.insert(config.begin() +
                              static_cast<std::ptrdiff_t>(std::min(position, config.size())),
                          std::move(moved));
            ++position;
        }
        return ubusOK;
    }
    return ubusMethodNotFound;
}

JSONValue OpenWrtSimulator::uci(const std::string& method, const JSONValue& args,
                                const std::string& token, int& httpStatus) {
    // handle has already checked that the token names a session, so at() finds it.
    Session& session = sessions_.at(token);

    if (method == "apply") {
        const bool rollback = args["rollback"] && args["rollback"]->asBool().value_or(false);
        // Only one apply may wait for confirmation at a time; another is refused with status 6,
        // and a session with nothing staged gets status 5.
        if (awaiting_) {
            return status(ubusPermissionDenied);
        }
        if (session.changes.empty()) {
            return status(ubusNoData);
        }
        Configs applied = view(token);
        // With rollback, the current commit is saved and a deadline is set at now plus "timeout"
        // (30 seconds by default). Without it the change is final and there is nothing to confirm.
        if (rollback) {
            backup_ = committed_;
            awaiting_ = true;
            applyingSession_ = token;
            rollbackAt_ = now() + (args["timeout"] ? args["timeout"]->asInt().value_or(30) : 30);
        }
        committed_ = std::move(applied);
        session.changes.clear();
        return status(ubusOK);
    }
    if (method == "confirm") {
        // Injected failures come first, so a confirm answers 503 even when no apply is waiting.
        if (confirmFailures_ > 0) {
            --confirmFailures_;
            httpStatus = 503;
            return JSONValue();
        }
        if (!awaiting_) {
            return status(ubusNoData);
        }
        // Only the session that made the apply can confirm it; the session reused at login is that
        // same session.
        if (applyingSession_ != token) {
            return status(ubusPermissionDenied);
        }
        awaiting_ = false;
        applyingSession_.clear();
        return status(ubusOK);
    }
    if (method == "revert") {
        const std::string config = textOf(args["config"]);
        // Drops every staged change for the named config, and answers OK even when there was none.
        std::erase_if(session.changes, [&](const Change& change) {
            return textOf(change.args["config"]) == config;
        });
        return status(ubusOK);
    }

    if (method != "get" && method != "set" && method != "add" && method != "delete" &&
        method != "order") {
        return status(ubusMethodNotFound);
    }
    // Reads and checks are made against this session's view, so its own staged changes are visible
    // to it.
    Configs configs = view(token);
    const std::string configName = textOf(args["config"]);
    auto configIt = configs.find(configName);
    if (configIt == configs.end()) {
        return status(ubusNotFound);
    }
    const Config& config = configIt->second;

    if (method == "get") {
        // A section's dump carries its options with ".anonymous", ".type" and ".name"; a full
        // listing also gives ".index", the position in the config.
        auto dump = [](const Section& section, std::optional<int> index) {
            JSONValue::Object values = section.options;
            values[".anonymous"] = section.anonymous;
            values[".type"] = section.type;
            values[".name"] = section.name;
            if (index) {
                values[".index"] = *index;
            }
            return JSONValue(values);
        };
        const std::string name = textOf(args["section"]);
        const std::string type = textOf(args["type"]);
        // A named section answers its values, or a single "value" when "option" is given. Without
        // a section name, every section is listed, or only those of "type" when one is given.
        if (!name.empty()) {
            auto section = std::find_if(config.begin(), config.end(),
                                        [&](const Section& s) { return s.name == name; });
            if (section == config.end()) {
                return status(ubusNotFound);
            }
            if (args["option"]) {
                auto option = section->options.find(textOf(args["option"]));
                if (option == section->options.end()) {
                    return status(ubusNotFound);
                }
                return status(ubusOK, JSONValue::object({{"value", option->second}}));
            }
            return status(ubusOK, JSONValue::object({{"values", dump(*section, std::nullopt)}}));
        }
        JSONValue::Object values;
        for (std::size_t i = 0; i < config.size(); ++i) {
            if (type.empty() || config[i].type == type) {
                values[config[i].name] = dump(config[i], static_cast<int>(i));
            }
        }
        return status(ubusOK, JSONValue::object({{"values", JSONValue(values)}}));
    }

    // set, add, delete, order: staged in this session until it applies them.
    JSONValue staged = args;
    // The generated name is fixed in the staged args, so every later replay in view() adds the
    // section under this same name.
    if (method == "add" && textOf(args["name"]).empty()) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "cfg%06x", 0x1a2b00 + ++anonymousCounter_);
        (*staged.mutableObject())["name"] = std::string(buffer);
        (*staged.mutableObject())[".anonymous"] = true;
    }
    JSONValue data;
    // The change is first tried on the view; a change that fails returns its code and is not
    // staged.
    const int code = change(configs, method, staged, data);
    if (code != ubusOK) {
        return status(code);
    }
    session.changes.push_back({method, std::move(staged)});
    return data.isNull() ? status(ubusOK) : status(ubusOK, std::move(data));
}

JSONValue OpenWrtSimulator::file(const std::string& method, const JSONValue& args) {
    if (method == "read") {
        const std::string path = textOf(args["path"]);
        // Only the two known runtime paths may be read and any other path is denied. Of those,
        // only options_.runtimePath exists, and only once a runtime report is present.
        if (std::find(std::begin(runtimePaths), std::end(runtimePaths), path) ==
            std::end(runtimePaths)) {
            return status(ubusPermissionDenied);
        }
        if (path != options_.runtimePath || !runtimePresent_) {
            return status(ubusNotFound);
        }
        // Every read goes through runtimeText, which counts it towards the point where the outcome
        // shows.
        return status(ubusOK, JSONValue::object({{"data", runtimeText()}}));
    }
    if (method == "exec") {
        // Only travelmate's setup is known, and it is interpreted here, never run.
        const auto* params = args["params"] ? args["params"]->asArray() : nullptr;
        // Only "<travelmate script> setup" with exactly four params is accepted; the second param
        // is the interface to set up.
        if (textOf(args["command"]) != travelmateScript || params == nullptr ||
            params->size() != 4 || textOf(&(*params)[0]) != "setup") {
            return status(ubusPermissionDenied);
        }
        if (!options_.travelmateInstalled) {
            return status(ubusNotFound);
        }
        const std::string iface = textOf(&(*params)[1]);
        ++setupRuns_;
        // Setup writes the committed configs directly, not staged: it adds a DHCP interface when
        // it is missing and points the global trm_iface at it.
        for (Configs* configs : {&committed_}) {
            auto& network = (*configs)["network"];
            if (std::none_of(network.begin(), network.end(),
                             [&](const Section& s) { return s.name == iface; })) {
                network.push_back({iface, "interface", false, {{"proto", "dhcp"}}});
            }
            for (auto& section : (*configs)["travelmate"]) {
                if (section.name == "global") {
                    section.options["trm_iface"] = iface;
                }
            }
        }
        return status(ubusOK, JSONValue::object({{"code", 0}}));
    }
    return status(ubusMethodNotFound);
}

JSONValue OpenWrtSimulator::scanResults(const std::string& radio) {
    // A radio that does not exist or is disabled answers status 4. A radio set to fail throws
    // Fault, which handle turns into JSON-RPC error -32000.
    if (std::count(options_.radios.begin(), options_.radios.end(), radio) == 0 ||
        std::count(options_.disabledRadios.begin(), options_.disabledRadios.end(), radio) > 0) {
        return status(ubusNotFound);
    }
    if (std::count(failingScans_.begin(), failingScans_.end(), radio) > 0) {
        throw Fault{rpcObjectNotFound};
    }
    JSONValue::Array results;
    int bssid = 0;
    for (const auto& network : air_) {
        if (network.radio != radio) {
            continue;
        }
        char mac[24];
        // BSSIDs count up within this scan, and their last byte is the radio name's length. For
        // example, the second network on "radio0" gets 02:00:00:00:02:06.
        std::snprintf(mac, sizeof mac, "02:00:00:00:%02X:%02X", ++bssid,
                      static_cast<unsigned>(radio.size()));
        results.push_back(JSONValue::object({{"ssid", network.ssid},
                                             {"bssid", mac},
                                             {"signal", network.signal},
                                             {"encryption", encryptionObject(network.security)}}));
    }
    return status(ubusOK, JSONValue::object({{"results", JSONValue(results)}}));
}

JSONValue OpenWrtSimulator::wirelessDevices() const {
    JSONValue::Object devices;
    // Built from committed configs only. Each wifi-device lists the wifi-ifaces whose "device"
    // option names it.
    const auto& wireless = committed_.at("wireless");
    for (const auto& device : wireless) {
        if (device.type != "wifi-device") {
            continue;
        }
        JSONValue::Array interfaces;
        for (const auto& iface : wireless) {
            if (iface.type != "wifi-iface" || option(iface, "device") != device.name) {
                continue;
            }
            JSONValue::Object config = iface.options;
            JSONValue::Object iwinfo;
            const std::string mode = option(iface, "mode");
            const std::string ssid = option(iface, "ssid");
            // An AP is shown as Master. A station gets Client details only while it is the
            // connected SSID on this radio; otherwise its iwinfo is empty.
            if (mode == "ap") {
                iwinfo = {{"ssid", ssid}, {"mode", "Master"}};
            } else if (connectedSSID_ && *connectedSSID_ == ssid &&
                       connectedRadio_ == device.name) {
                iwinfo = {{"ssid", ssid}, {"mode", "Client"}, {"signal", connectedSignal_}};
            }
            interfaces.push_back(JSONValue::object({{"section", iface.name},
                                                    {"config", JSONValue(config)},
                                                    {"iwinfo", JSONValue(iwinfo)}}));
        }
        devices[device.name] = JSONValue::object(
            {{"up", true},
             {"disabled",
              device.options.count("disabled") ? device.options.at("disabled") : JSONValue(false)},
             {"config", JSONValue(device.options)},
             {"interfaces", JSONValue(interfaces)}});
    }
    return JSONValue(devices);
}

JSONValue OpenWrtSimulator::interfaceDump() const {
    JSONValue::Array interfaces;
    interfaces.push_back(JSONValue::object(
        {{"interface", "lan"},
         {"up", true},
         {"ipv4-address",
          JSONValue::array({JSONValue::object({{"address", "192.168.1.1"}, {"mask", 24}})})}}));
    // "lan" is always listed. The travelmate interface is listed only when trm_iface is set, and
    // is up with a fixed address only while an SSID is connected.
    const std::string iface = trmInterface();
    if (!iface.empty()) {
        JSONValue::Array addresses;
        if (connectedSSID_) {
            addresses.push_back(JSONValue::object({{"address", "10.89.0.23"}, {"mask", 24}}));
        }
        interfaces.push_back(JSONValue::object({{"interface", iface},
                                                {"up", connectedSSID_.has_value()},
                                                {"ipv4-address", JSONValue(addresses)}}));
    }
    return JSONValue::object({{"interface", JSONValue(interfaces)}});
}

void OpenWrtSimulator::restartTravelmate() {
    // travelmate walks its station sections in order and takes the first one on the air.
    ++restarts_;
    connectedSSID_.reset();
    const std::string iface = trmInterface();
    runtimePresent_ = true;
    finalStatus_ = "not connected";
    finalStationID_ = "-";
    std::string trying = "-";
    // Only station sections on the travelmate interface are tried, and only when their SSID is on
    // the air on the same radio. The first match decides the outcome; when nothing is on the air
    // the outcome is "not connected".
    for (const auto& section : committed_["wireless"]) {
        if (section.type != "wifi-iface" || option(section, "mode") != "sta" ||
            !listsInterface(option(section, "network"), iface)) {
            continue;
        }
        const std::string ssid = option(section, "ssid");
        const std::string radio = option(section, "device");
        auto onAir = std::find_if(air_.begin(), air_.end(), [&](const AirNetwork& network) {
            return network.ssid == ssid && network.radio == radio;
        });
        if (onAir == air_.end()) {
            continue;
        }
        const std::string key = option(section, "key");
        // Open and OWE networks connect without a key. For the others the station's key must equal
        // the network's key, or the outcome is "error".
        const bool open = onAir->security == "none" || onAir->security == "owe";
        trying = radio + "/" + ssid + "/-";
        if (open || key == onAir->key) {
            finalStatus_ = "connected, net ok/100";
            finalStationID_ = radio + "/" + ssid + "/02:00:00:00:00:01";
            connectedSSID_ = ssid;
            connectedRadio_ = radio;
            connectedSignal_ = onAir->signal;
        } else {
            finalStatus_ = "error";
            finalStationID_ = trying;
            connectedSSID_.reset();
        }
        break;
    }
    // The link comes up only after travelmate has been seen running for a while.
    pendingSSID_ = connectedSSID_;
    connectedSSID_.reset();
    runtimeStatus_ = "running (not connected)";
    stationID_ = trying;
    // With readsBeforeResult at 2: the first read moves the counter 2→1 and reports "running (not
    // connected)"; the second moves it 1→0, brings the link up and still reports running; the
    // third reports the outcome. At 0 or less, the link is up at once and the next read reports
    // the outcome.
    readsLeft_ = options_.readsBeforeResult;
    if (readsLeft_ <= 0) {
        connectedSSID_ = pendingSSID_;
    }
}

std::string OpenWrtSimulator::runtimeText() {
    if (readsLeft_ > 0) {
        // The link is up a moment before travelmate reports it.
        if (--readsLeft_ == 0) {
            connectedSSID_ = pendingSSID_;
        }
    } else {
        // Once the reads are used up, every read reports the outcome that the last restart or
        // setRuntime settled on.
        runtimeStatus_ = finalStatus_;
        stationID_ = finalStationID_;
    }
    return JSONValue::object({{"data", JSONValue::object({{"travelmate_status", runtimeStatus_},
                                                          {"travelmate_version", "2.1.3"},
                                                          {"station_id", stationID_}})}})
        .serialized();
}

} // namespace carrowen::tools

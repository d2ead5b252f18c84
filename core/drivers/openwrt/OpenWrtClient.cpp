// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/drivers/openwrt/OpenWrtClient.h"

#include "core/codec/HTTPEndpoint.h"
#include "core/concurrency/Cancellation.h"
#include "core/credentials/MACAddress.h"
#include "core/drivers/DriverBoundary.h"
#include "core/records/AppLanguage.h"
#include "core/text/Text.h"
#include "core/transport/TransportError.h"

#include <algorithm>
#include <sstream>

namespace carrowen {

namespace {

// Drives a travelmate repeater on an OpenWrt router through ubus JSON-RPC. raw posts one request
// and turns JSON-RPC errors into RPCFault, and call adds a lazy session login with one retry after
// access is denied. The public methods each wrap their work in serialized, so the session token,
// the request path, the request ids and the last scan are shared state that one operation at a
// time changes. Configuration changes are staged through stage inside commitChange, which stages
// the whole set again if the session ends midway. They are then applied with rollback and
// confirmed in confirmApplied before travelmate is restarted.
constexpr std::int64_t accessDenied = -32002;
constexpr std::int64_t objectNotFound = -32000;

constexpr std::int64_t ubusNoData = 5;
constexpr std::int64_t ubusPermissionDenied = 6;
constexpr std::int64_t ubusTimeout = 7;

// runtimeStatus tries these files in this order, and the first one that reads and parses wins.
const char* const runtimePaths[] = {"/tmp/trm_runtime.json",
                                    "/var/run/travelmate/travelmate.runtime.json"};

// Reads uci's ".index" ordinal. A missing or non-integer value becomes 0, so such sections sort
// first under stable_sort and keep their original order among themselves.
std::int64_t indexOf(const JSONValue& values) {
    const JSONValue* index = values[".index"];
    return index ? index->asInt().value_or(0) : 0;
}

// Builds the user-facing text for a ubus fault. objectNotFound counts as LuCI missing only for
// objects whose name begins with "luci" or is "file". For example, "luci-rpc" gets the LuCI
// message, while "iwinfo" gets the generic one.
std::string faultMessage(std::int64_t code, const std::string& object) {
    if (code == accessDenied) {
        return "accesso negato a " + object + ": serve l'utente root";
    }
    if (code == objectNotFound && (object.rfind("luci", 0) == 0 || object == "file")) {
        return L("manca LuCI sul router (oggetto " + object + ")",
                 "LuCI is missing on the router (object " + object + ")");
    }
    return L("errore ubus su " + object, "ubus error on " + object);
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A station section belongs to the interface when its "network" names it, as a list of
// blank-separated names or as a JSON array.
bool namesInterface(const JSONValue* network, const std::string& iface) {
    if (network == nullptr) {
        return false;
    }
    // Array form: the section belongs to the interface if any element is the interface's name.
    if (const auto* list = network->asArray()) {
        return std::any_of(list->begin(), list->end(),
                           [&](const JSONValue& item) { return item.asString() == iface; });
    }
    // String form: the value is split on whitespace, so "lan trm_wwan" names "trm_wwan". Any other
    // JSON type yields false.
    if (const auto* text = network->ifString()) {
        std::istringstream words(*text);
        std::string word;
        while (words >> word) {
            if (word == iface) {
                return true;
            }
        }
    }
    return false;
}

// Keeps empty pieces so positions stay meaningful: "a//b" gives {"a", "", "b"}, "" gives {""}, and
// a trailing separator gives a trailing "".
std::vector<std::string> splitKeepingEmpty(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (true) {
        auto end = text.find(separator, start);
        // With npos as the length, substr takes the rest of the text. This handles the last piece.
        pieces.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

} // namespace

// displayHost_ is the name passed to DriverBoundary when transport errors are translated. sleep_
// is wrapped by sleepOrCancellable before confirmApplied uses it.
OpenWrtClient::OpenWrtClient(const std::string& host, std::string username, std::string password,
                             std::shared_ptr<RPCTransport> transport, Sleep sleep)
    : base_(HTTPEndpoint::url(host, "/", "192.168.1.1")),
      displayHost_(DriverBoundary::displayHost(base_, host)), username_(std::move(username)),
      password_(std::move(password)), transport_(std::move(transport)),
      sleep_(DriverBoundary::sleepOrCancellable(std::move(sleep))) {}

// The password is kept for the object's whole life because every re-login in loginToken sends it
// again. It is wiped only here.
OpenWrtClient::~OpenWrtClient() {
    DriverBoundary::wipe(password_);
}

// Reads path_ under mutex_. raw may have switched path_ from ubusPath to luciUbusPath after a 404.
std::string OpenWrtClient::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

// The loop repeats only after the one-time switch to the LuCI path. Every other outcome returns or
// throws. A non-object or empty-object answer gives a null value, a non-null "error" becomes
// RPCFault, and otherwise the "result" member is returned, or null if it is absent.
JSONValue OpenWrtClient::raw(const std::string& method, const JSONValue& params, double timeout) {
    while (true) {
        // The id is taken before sending, so a failed request never hands its id on.
        const std::int64_t id = nextID_++;
        JSONValue body = JSONValue::object(
            {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        // If the path cannot be appended, the request goes to the bare base URL.
        URL url = base_.appendingPath(path_).value_or(base_);
        // The login's request carries the password, a connect's the network's key.
        std::string sent = body.serialized();
        // ScopedWipe clears the serialized body when the iteration ends, including when post or
        // parsing throws.
        DriverBoundary::ScopedWipe wipeSent(sent);
        std::string answer;
        try {
            answer = transport_->post(sent, url, timeout);
        } catch (const HTTPStatusError& status) {
            // Routers whose web server has no /ubus alias are reached through LuCI; the
            // switch is made once and kept for every later request.
            if (status.status() == 404 && path_ == ubusPath) {
                path_ = std::string(luciUbusPath);
                continue;
            }
            DriverBoundary::rethrowTranslated(displayHost_);
        } catch (...) {
            DriverBoundary::rethrowTranslated(displayHost_);
        }

        JSONValue value;
        try {
            value = JSONValue::parse(answer);
        } catch (const std::exception&) {
            // An answer that is not JSON is reported with its text rather than as a transport
            // error.
            throw DriverBoundary::unreadableAnswer(answer);
        }
        const auto* object = value.asObject();
        if (object == nullptr || object->empty()) {
            return JSONValue();
        }
        if (const JSONValue* error = value["error"]; error && !error->isNull()) {
            const JSONValue* code = (*error)["code"];
            // A missing or non-integer code becomes 0. Callers compare the code against
            // accessDenied and objectNotFound.
            throw RPCFault{code ? code->asInt().value_or(0) : 0};
        }
        const JSONValue* result = value["result"];
        return result ? *result : JSONValue();
    }
}

// A ubus call result has the shape [status, data]: [0, {...}] gives code 0 with that data. A
// non-integer status gives -1. A one-element array or a non-array leaves data, and for a non-array
// also code, at Reply's defaults.
OpenWrtClient::Reply OpenWrtClient::reply(const JSONValue& result) {
    Reply answer;
    if (const auto* items = result.asArray()) {
        if (!items->empty()) {
            answer.code = (*items)[0].asInt().value_or(-1);
        }
        if (items->size() >= 2) {
            answer.data = (*items)[1];
        }
    }
    return answer;
}

// Logs in with the anonymous token and asks for a 3600-second session, allowing 10 seconds for the
// request. accessDenied and any reply lacking code 0, an object for data and a non-empty
// "ubus_rpc_session" string are all reported as a wrong password. Other faults become rpc errors.
std::string OpenWrtClient::loginToken() {
    JSONValue result;
    try {
        result = raw("call",
                     JSONValue::array({std::string(anonymousToken), "session", "login",
                                       JSONValue::object({{"username", username_},
                                                          {"password", password_},
                                                          {"timeout", 3600}})}),
                     10);
    } catch (const RPCFault& fault) {
        if (fault.code == accessDenied) {
            throw CarrowenError::wrongRouterPassword();
        }
        throw CarrowenError::rpc(fault.code, "login ubus");
    }
    Reply answer = reply(result);
    const JSONValue* token = answer.data["ubus_rpc_session"];
    const std::string* text = token ? token->ifString() : nullptr;
    if (answer.code != 0 || answer.data.asObject() == nullptr || text == nullptr || text->empty()) {
        throw CarrowenError::wrongRouterPassword();
    }
    return *text;
}

// Replaces sid_ without taking the serialization itself. Callers already run inside serialized.
void OpenWrtClient::loginLocked() {
    sid_ = loginToken();
}

void OpenWrtClient::login() {
    serialized([&] { loginLocked(); });
}

// Logs in lazily on first use. On accessDenied it logs in again and repeats the call once; any
// other fault is translated at once. A second accessDenied is translated too, so there is never a
// third attempt.
OpenWrtClient::Reply OpenWrtClient::call(const std::string& object, const std::string& method,
                                         const JSONValue& args, double timeout) {
    if (!sid_) {
        loginLocked();
    }
    try {
        return callAs(*sid_, object, method, args, timeout);
    } catch (const RPCFault& fault) {
        if (fault.code != accessDenied) {
            throw CarrowenError::rpc(fault.code, faultMessage(fault.code, object));
        }
    }
    // Typically an expired token: sign in again and repeat once.
    loginLocked();
    // sid_ already holds the new token here, so commitChange's next attempt stages its changes
    // under the fresh session.
    if (staging_) {
        // The changes staged so far ended with the old session.
        throw SessionLost{};
    }
    try {
        return callAs(*sid_, object, method, args, timeout);
    } catch (const RPCFault& fault) {
        throw CarrowenError::rpc(fault.code, faultMessage(fault.code, object));
    }
}

// Takes the token explicitly so confirmPending can act under another session without touching
// sid_.
OpenWrtClient::Reply OpenWrtClient::callAs(const std::string& token, const std::string& object,
                                           const std::string& method, const JSONValue& args,
                                           double timeout) {
    return reply(raw("call", JSONValue::array({token, object, method, args}), timeout));
}

// Any JSON-RPC answer, even a fault, counts as reachable. Transport, parse or other failures
// anywhere, including ones raised inside serialized, give false.
bool OpenWrtClient::isReachable(double timeout) {
    try {
        return serialized([&] {
            try {
                raw("list", JSONValue::Array{}, timeout);
            } catch (const RPCFault&) {
                // The router answered in JSON-RPC: its gateway is there.
            }
            return true;
        });
    } catch (...) {
        return false;
    }
}

// A non-zero status for the global section means travelmate's configuration is absent. When
// trm_iface is empty or unset, travelmate's setup is run with a 30-second timeout and "trm_wwan"
// is returned; the exec reply is not checked.
std::string OpenWrtClient::travelmateInterface() {
    Reply global =
        call("uci", "get", JSONValue::object({{"config", "travelmate"}, {"section", "global"}}));
    if (global.code != 0) {
        throw CarrowenError::travelmateMissing();
    }
    if (const JSONValue* values = global.data["values"]) {
        if (const JSONValue* iface = (*values)["trm_iface"]) {
            if (const auto* text = iface->ifString(); text && !text->empty()) {
                return *text;
            }
        }
    }
    // travelmate's own setup creates the interface in the wan zone with route metric 100.
    call("file", "exec",
         JSONValue::object({{"command", "/etc/init.d/travelmate"},
                            {"params", JSONValue::array({"setup", "trm_wwan", "wan", "100"})}}),
         30);
    return "trm_wwan";
}

// A failed read, a non-string "data", unparsable JSON or a missing inner "data" object moves on to
// the next path. bestEffort also absorbs exceptions thrown inside the lambda.
std::optional<JSONValue> OpenWrtClient::runtimeStatus() {
    for (const char* path : runtimePaths) {
        auto found = DriverBoundary::bestEffort([&]() -> std::optional<JSONValue> {
            Reply file = call("file", "read", JSONValue::object({{"path", path}}));
            const JSONValue* data = file.data["data"];
            if (file.code != 0 || data == nullptr || data->ifString() == nullptr) {
                return std::nullopt;
            }
            JSONValue runtime = JSONValue::parse(*data->ifString());
            if (const JSONValue* inner = runtime["data"]; inner && inner->asObject()) {
                return *inner;
            }
            return std::nullopt;
        });
        // found is bestEffort's wrapper, while *found is the lambda's own optional, which is empty
        // when the file had no usable data.
        if (found && *found) {
            return *found;
        }
    }
    return std::nullopt;
}

// A radio is skipped only when its entry is an object whose "disabled" is true. Names are sorted
// for a stable order, and when nothing is left "radio0" is returned, so the list is never empty.
std::vector<std::string> OpenWrtClient::radios() {
    Reply devices = call("luci-rpc", "getWirelessDevices", JSONValue::Object{});
    std::vector<std::string> names;
    if (const auto* object = devices.data.asObject()) {
        for (const auto& [name, device] : *object) {
            const JSONValue* disabled = device["disabled"];
            if (device.asObject() && disabled && disabled->asBool().value_or(false)) {
                continue;
            }
            names.push_back(name);
        }
    }
    if (names.empty()) {
        return {"radio0"};
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps wifi-iface sections in station mode attached to the interface, in uci order (".index").
std::vector<OpenWrtClient::Section> OpenWrtClient::stations(const std::string& iface) {
    Reply wireless =
        call("uci", "get", JSONValue::object({{"config", "wireless"}, {"type", "wifi-iface"}}));
    std::vector<Section> kept;
    const JSONValue* values = wireless.data["values"];
    if (const auto* sections = values ? values->asObject() : nullptr) {
        for (const auto& [name, section] : *sections) {
            if (textOf(section["mode"]) == "sta" && namesInterface(section["network"], iface)) {
                kept.emplace_back(name, section);
            }
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Section& a, const Section& b) {
        return indexOf(a.second) < indexOf(b.second);
    });
    return kept;
}

// Every section of the configuration, of any type, in uci order. saveStation uses it to find free
// names and putFirst to rebuild the section order.
std::vector<OpenWrtClient::Section> OpenWrtClient::allSections(const std::string& config) {
    Reply answer = call("uci", "get", JSONValue::object({{"config", config}}));
    std::vector<Section> all;
    const JSONValue* values = answer.data["values"];
    if (const auto* sections = values ? values->asObject() : nullptr) {
        for (const auto& [name, value] : *sections) {
            all.emplace_back(name, value);
        }
    }
    std::stable_sort(all.begin(), all.end(), [](const Section& a, const Section& b) {
        return indexOf(a.second) < indexOf(b.second);
    });
    return all;
}

// Uplinks are returned in the order the answer lists them; nothing here depends on their order.
std::vector<OpenWrtClient::Section> OpenWrtClient::uplinks() {
    Reply travelmate =
        call("uci", "get", JSONValue::object({{"config", "travelmate"}, {"type", "uplink"}}));
    std::vector<Section> all;
    const JSONValue* values = travelmate.data["values"];
    if (const auto* sections = values ? values->asObject() : nullptr) {
        for (const auto& [name, section] : *sections) {
            all.emplace_back(name, section);
        }
    }
    return all;
}

// Maps an iwinfo scan encryption object to a uci encryption value, where nullopt means unsupported
// (WEP, 802.1x or unknown). A non-object, an empty object, or "enabled" not being boolean true
// gives "none". For example, authentication ["psk"], ciphers ["tkip"] and wpa [1] give "psk+tkip",
// while wpa [1, 2] with ciphers ["ccmp"] gives "psk-mixed".
std::optional<std::string> OpenWrtClient::encryption(const JSONValue& value) {
    const auto* object = value.asObject();
    if (object == nullptr || object->empty()) {
        return "none";
    }
    const JSONValue* enabled = value["enabled"];
    if (enabled == nullptr || enabled->ifBool() == nullptr || !*enabled->ifBool()) {
        return "none";
    }
    auto texts = [&](const char* key) {
        std::vector<std::string> list;
        if (const JSONValue* member = value[key]; member && member->asArray()) {
            for (const auto& item : *member->asArray()) {
                if (auto text = item.asString()) {
                    list.push_back(asciiLowercased(*text));
                }
            }
        }
        return list;
    };
    std::vector<std::string> authentication = texts("authentication");
    std::vector<std::string> ciphers = texts("ciphers");
    std::vector<std::int64_t> wpa;
    if (const JSONValue* member = value["wpa"]; member && member->asArray()) {
        for (const auto& item : *member->asArray()) {
            if (auto number = item.asInt()) {
                wpa.push_back(*number);
            }
        }
    }

    // The checks run in priority order: OWE first, then enterprise, then WEP, SAE and PSK.
    if (contains(authentication, "owe")) {
        return "owe";
    }
    if (contains(authentication, "802.1x")) {
        return std::nullopt;
    }
    // WEP is inferred only when no authentication suite is listed and a "wep" member exists.
    if (authentication.empty() && value["wep"] != nullptr) {
        return std::nullopt;
    }
    if (contains(authentication, "sae")) {
        return contains(authentication, "psk") ? "sae-mixed" : "sae";
    }
    if (contains(authentication, "psk")) {
        // The suffix is added only when TKIP is the sole cipher, so ["tkip", "ccmp"] gets none.
        std::string suffix = ciphers == std::vector<std::string>{"tkip"} ? "+tkip" : "";
        bool one = std::find(wpa.begin(), wpa.end(), 1) != wpa.end();
        bool two = std::find(wpa.begin(), wpa.end(), 2) != wpa.end();
        if (one && two) {
            return "psk-mixed" + suffix;
        }
        // Only wpa exactly [1] is plain WPA. Every other set, including an empty one, falls
        // through to "psk2".
        if (wpa == std::vector<std::int64_t>{1}) {
            return "psk" + suffix;
        }
        return "psk2" + suffix;
    }
    return std::nullopt;
}

// Scans every enabled radio with a 45-second timeout. A radio whose scan fails or returns a
// non-zero status is skipped. Entries without an SSID are dropped, a missing signal counts as
// -100, and each SSID keeps one sighting. The map orders the result by SSID.
std::vector<ScannedNetwork> OpenWrtClient::scanLocked() {
    std::map<std::string, Seen> seen;
    for (const std::string& radio : radios()) {
        auto answer = DriverBoundary::bestEffort([&] {
            return call("iwinfo", "scan", JSONValue::object({{"device", radio}}), 45);
        });
        if (!answer) {
            continue;
        }
        const Reply& result = *answer;
        const JSONValue* results = result.data["results"];
        if (result.code != 0 || results == nullptr || results->asArray() == nullptr) {
            continue;
        }
        for (const auto& entry : *results->asArray()) {
            if (entry.asObject() == nullptr) {
                continue;
            }
            std::string ssid = textOf(entry["ssid"]);
            if (ssid.empty()) {
                continue;
            }
            const JSONValue* signal = entry["signal"];
            Seen sighting{ssid, radio,
                          encryption(entry["encryption"] ? *entry["encryption"] : JSONValue()),
                          signal ? signal->asInt().value_or(-100) : -100};
            auto known = seen.find(ssid);
            // The strongest sighting wins; on equal signals the first one stays.
            if (known == seen.end() || known->second.signal < sighting.signal) {
                seen[ssid] = std::move(sighting);
            }
        }
    }
    // lastScan_ is replaced even when every radio failed. chooseRadio reads it afterwards.
    lastScan_ = seen;
    std::vector<ScannedNetwork> networks;
    for (const auto& [ssid, sighting] : seen) {
        ScannedNetwork network;
        network.ssid = ssid;
        // Unsupported encryption (nullopt) is reported as encrypted, as is every other value
        // except "none".
        network.encrypted = sighting.encryption != std::optional<std::string>("none");
        network.signal = static_cast<int>(
            std::clamp<std::int64_t>(sighting.signal, -1000, 1000)); // dBm, sane bounds
        // Scan results never mark a network as saved.
        network.saved = false;
        networks.push_back(std::move(network));
    }
    return networks;
}

std::vector<ScannedNetwork> OpenWrtClient::scan() {
    return serialized([&] { return scanLocked(); });
}

// Only the first dump entry whose name matches the interface decides. It must be up and list at
// least one IPv4 address, and the first address's "address" string is returned. Any shortfall
// gives nullopt.
std::optional<std::string> OpenWrtClient::upstreamAddress(const std::string& iface) {
    Reply dump = call("network.interface", "dump", JSONValue::Object{});
    const JSONValue* interfaces = dump.data["interface"];
    const auto* list = interfaces ? interfaces->asArray() : nullptr;
    if (list == nullptr) {
        return std::nullopt;
    }
    for (const auto& item : *list) {
        // Non-object items are skipped. A malformed entry with a matching name therefore does not
        // decide the result.
        if (textOf(item["interface"]) != iface || item.asObject() == nullptr) {
            continue;
        }
        const JSONValue* up = item["up"];
        const JSONValue* ipv4 = item["ipv4-address"];
        const auto* addresses = ipv4 ? ipv4->asArray() : nullptr;
        if (up && up->ifBool() && *up->ifBool() && addresses && !addresses->empty()) {
            const JSONValue* text = addresses->front()["address"];
            if (text && text->ifString()) {
                return *text->ifString();
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

RepeaterStatus OpenWrtClient::repeaterStatus() {
    return serialized([&] {
        // May run travelmate's setup when no interface is configured, and throws if travelmate's
        // configuration is absent.
        std::string iface = travelmateInterface();

        // Without the interface dump the status simply has no address.
        const std::optional<std::string> address = DriverBoundary::bestEffort([&] {
                                                       return upstreamAddress(iface);
                                                   }).value_or(std::nullopt);

        RepeaterStatus status;
        if (auto runtime = runtimeStatus()) {
            // Branch order matters: "not connected" does not start with "connected", so it reaches
            // the connecting branch. Only the connected states carry the address.
            std::string state = textOf((*runtime)["travelmate_status"]);
            std::optional<std::string> station;
            // "radio/name/bssid": neither the radio nor the bssid holds a "/", so a network
            // name that does is everything between the first and the last one.
            auto pieces = splitKeepingEmpty(textOf((*runtime)["station_id"]), '/');
            // Fewer than two pieces gives no name. "radio0/My/Net/aa:bb:cc:dd:ee:ff" splits into
            // four pieces, and joining pieces 1 to 2 gives "My/Net". "-" is taken as no station.
            std::string name = pieces.size() >= 2 ? pieces[1] : "";
            for (std::size_t i = 2; i + 1 < pieces.size(); ++i) {
                name += "/" + pieces[i];
            }
            if (!name.empty() && name != "-") {
                station = name;
            }
            if (state.rfind("connected", 0) == 0) {
                status.state = state.find("net ok") != std::string::npos
                                   ? RepeaterStatus::State::online
                                   : RepeaterStatus::State::connected;
                status.ssid = station;
                status.ipAddress = address;
            } else if (state.find("error") != std::string::npos) {
                status.state = RepeaterStatus::State::failed;
                status.ssid = station;
            } else if (state.find("not connected") != std::string::npos ||
                       state.rfind("running", 0) == 0) {
                status.state = RepeaterStatus::State::connecting;
                status.ssid = station;
            } else {
                status.state = RepeaterStatus::State::idle;
            }
            return status;
        }

        // Without a runtime file, the first station-mode interface with a non-empty SSID in iwinfo
        // decides. It is online when the upstream address is known, otherwise connected.
        Reply devices = call("luci-rpc", "getWirelessDevices", JSONValue::Object{});
        if (const auto* radios = devices.data.asObject()) {
            for (const auto& [name, radio] : *radios) {
                const JSONValue* interfaces = radio["interfaces"];
                const auto* list = interfaces ? interfaces->asArray() : nullptr;
                if (list == nullptr) {
                    continue;
                }
                for (const auto& item : *list) {
                    const JSONValue* config = item["config"];
                    const JSONValue* iwinfo = item["iwinfo"];
                    if (config == nullptr || iwinfo == nullptr ||
                        textOf((*config)["mode"]) != "sta") {
                        continue;
                    }
                    const JSONValue* ssid = (*iwinfo)["ssid"];
                    if (ssid == nullptr || ssid->ifString() == nullptr ||
                        ssid->ifString()->empty()) {
                        continue;
                    }
                    status.state =
                        address ? RepeaterStatus::State::online : RepeaterStatus::State::connected;
                    status.ssid = *ssid->ifString();
                    status.ipAddress = address;
                    if (const JSONValue* signal = (*iwinfo)["signal"]) {
                        if (auto dBm = signal->asInt()) {
                            status.signal =
                                static_cast<int>(std::clamp<std::int64_t>(*dBm, -1000, 1000));
                        }
                    }
                    return status;
                }
            }
        }
        // No runtime file and no associated station gives idle with no SSID.
        status.state = RepeaterStatus::State::idle;
        return status;
    });
}

std::vector<SavedNetwork> OpenWrtClient::savedNetworks() {
    return serialized([&] {
        std::vector<SavedNetwork> saved;
        // Stations without an SSID are skipped. The key is taken only when "key" converts to a
        // string.
        for (const auto& [name, values] : stations(travelmateInterface())) {
            std::string ssid = textOf(values["ssid"]);
            if (ssid.empty()) {
                continue;
            }
            SavedNetwork network{ssid, std::nullopt};
            if (const JSONValue* key = values["key"]) {
                network.key = key->asString();
            }
            saved.push_back(std::move(network));
        }
        return saved;
    });
}

void OpenWrtClient::connect(const std::string& ssid, const std::optional<std::string>& key,
                            bool manual, const std::optional<std::string>& clonedMAC) {
    serialized([&] {
        // The interface and radio choice happen before staging. chooseRadio may scan, and its
        // rejections leave the router untouched.
        const std::string iface = travelmateInterface();
        const Choice choice = chooseRadio(ssid, key, manual);
        const JSONValue::Object station = stationOptions(ssid, key, clonedMAC, iface, choice);
        // The lambda reads the stations again on each attempt, so an attempt repeated after a lost
        // session works from current state. The station is saved before the uplink and the global
        // option.
        commitChange([&] {
            const auto existing = stations(iface);
            const std::string section = saveStation(ssid, station, existing);
            saveUplink(ssid, choice.radio);
            putFirst(section, existing);
            stage("set", {{"config", "travelmate"},
                          {"section", "global"},
                          {"values", JSONValue::object({{"trm_proactive", "1"}})}});
        });
        // Runs only after commitChange returns, so the restart follows the confirmation, or
        // follows nothing when no change was applied.
        restartTravelmate();
    });
}

// A fresh scan runs only for an SSID missing from lastScan_ in a non-manual connect, and a failed
// scan is ignored. A seen network supplies its radio and encryption, and is rejected for
// unsupported encryption or for a missing key. An unseen one uses the first radio with "psk2" when
// a key is given, else "none".
OpenWrtClient::Choice OpenWrtClient::chooseRadio(const std::string& ssid,
                                                 const std::optional<std::string>& key,
                                                 bool manual) {
    const bool hasKey = key && !key->empty();
    if (!lastScan_.count(ssid) && !manual) {
        DriverBoundary::bestEffort([&] { scanLocked(); });
    }
    if (auto seen = lastScan_.find(ssid); seen != lastScan_.end()) {
        if (!seen->second.encryption) {
            throw CarrowenError::connectRejected(ssid,
                                                 L("le reti WEP o aziendali non sono supportate",
                                                   "WEP and enterprise networks aren't supported"));
        }
        if (*seen->second.encryption != "none" && !hasKey) {
            throw CarrowenError::passwordNeeded(ssid);
        }
        return {seen->second.radio, *seen->second.encryption};
    }
    auto all = radios();
    return {all.empty() ? "radio0" : all.front(), hasKey ? "psk2" : "none"};
}

// The station is written with "disabled" set to "1". The key is included only for encrypted
// networks, as "" when none was given. A cloned MAC address that does not normalize is left out.
JSONValue::Object OpenWrtClient::stationOptions(const std::string& ssid,
                                                const std::optional<std::string>& key,
                                                const std::optional<std::string>& clonedMAC,
                                                const std::string& iface, const Choice& choice) {
    JSONValue::Object options{
        {"device", choice.radio},          {"mode", "sta"},  {"network", iface}, {"ssid", ssid},
        {"encryption", choice.encryption}, {"disabled", "1"}};
    if (choice.encryption != "none") {
        options["key"] = key.value_or("");
    }
    if (clonedMAC) {
        if (auto mac = MACAddress::normalize(*clonedMAC)) {
            options["macaddr"] = asciiLowercased(*mac);
        }
    }
    return options;
}

// Reuses the first station with the same SSID; otherwise adds a new section named trm_uplinkN.
// Numbering starts at the station count plus one and skips every taken name: with two stations and
// trm_uplink3 taken, the name is trm_uplink4.
std::string OpenWrtClient::saveStation(const std::string& ssid, const JSONValue::Object& options,
                                       const std::vector<Section>& existing) {
    auto same = std::find_if(existing.begin(), existing.end(),
                             [&](const Section& s) { return textOf(s.second["ssid"]) == ssid; });
    if (same != existing.end()) {
        stage("set", {{"config", "wireless"}, {"section", same->first}, {"values", options}});
        // uci set merges: an option the new state does not want (a cloned MAC address, the
        // key of a network that is open now) is deleted, or it would stay.
        JSONValue::Array stale;
        if (const auto* held = same->second.asObject()) {
            for (const auto& [name, value] : *held) {
                if (!name.starts_with(".") && !options.count(name)) {
                    stale.emplace_back(name);
                }
            }
        }
        if (!stale.empty()) {
            stage("delete", {{"config", "wireless"}, {"section", same->first}, {"options", stale}});
        }
        return same->first;
    }

    // uci add with a name that is taken merges into that section, whatever it is: the name
    // must be free among all sections of the configuration, not only the stations.
    std::vector<std::string> taken;
    for (const auto& [name, values] : allSections("wireless")) {
        taken.push_back(name);
    }
    std::size_t n = existing.size() + 1;
    while (contains(taken, "trm_uplink" + std::to_string(n))) {
        ++n;
    }
    const std::string name = "trm_uplink" + std::to_string(n);
    // uci may answer with the name of the section it used. When it does not, the requested name is
    // assumed.
    Reply added = stage(
        "add",
        {{"config", "wireless"}, {"type", "wifi-iface"}, {"name", name}, {"values", options}});
    if (added.code != 0) {
        throw CarrowenError::rpc(added.code, "uci add wireless");
    }
    const JSONValue* given = added.data["section"];
    const std::string section = given && given->ifString() ? *given->ifString() : name;

    // A section that appeared meanwhile under that name was merged into: take it all back.
    if (!holdsExactly(section, "wifi-iface", options)) {
        // Reverting the whole wireless configuration discards only wireless changes. In connect,
        // nothing for travelmate has been staged yet at this point.
        call("uci", "revert", JSONValue::object({{"config", "wireless"}}));
        throw CarrowenError::connectRejected(
            ssid,
            L("la sezione " + section + " del router era già occupata; non è stato cambiato nulla",
              "the router's section " + section + " was already taken; nothing was changed"));
    }
    return section;
}

// True only when the section exists with the given type and its non-dot options equal the sent
// options, compared as text.
bool OpenWrtClient::holdsExactly(const std::string& section, const std::string& type,
                                 const JSONValue::Object& options) {
    Reply read =
        call("uci", "get", JSONValue::object({{"config", "wireless"}, {"section", section}}));
    const JSONValue* values = read.data["values"];
    const auto* held = values ? values->asObject() : nullptr;
    if (read.code != 0 || held == nullptr || textOf((*values)[".type"]) != type) {
        return false;
    }
    std::size_t matching = 0;
    for (const auto& [name, value] : *held) {
        if (name.starts_with(".")) {
            continue;
        }
        auto sent = options.find(name);
        if (sent == options.end() || textOf(&value) != textOf(&sent->second)) {
            return false;
        }
        ++matching;
    }
    // Each counted option matched a distinct sent key, so equal counts mean no sent option is
    // absent from the section.
    return matching == options.size();
}

// Updates the first uplink with the same SSID, otherwise adds an unnamed one. In both cases the
// radio is recorded and both expiry options are set to "0".
void OpenWrtClient::saveUplink(const std::string& ssid, const std::string& radio) {
    JSONValue::Object uplink{{"enabled", "1"},
                             {"device", radio},
                             {"ssid", ssid},
                             {"con_start_expiry", "0"},
                             {"con_end_expiry", "0"}};
    const auto links = uplinks();
    auto link = std::find_if(links.begin(), links.end(),
                             [&](const Section& s) { return textOf(s.second["ssid"]) == ssid; });
    if (link != links.end()) {
        stage("set", {{"config", "travelmate"}, {"section", link->first}, {"values", uplink}});
    } else {
        stage("add", {{"config", "travelmate"}, {"type", "uplink"}, {"values", uplink}});
    }
}

// The network just handed over becomes the first station travelmate tries.
void OpenWrtClient::putFirst(const std::string& section, const std::vector<Section>& stations) {
    // Finds the earliest position held by any station that existed before the change, then moves
    // the saved section there only if it sits later. For example, [radio0, default_radio0,
    // trm_uplink1, trm_uplink2, trm_uplink3] becomes [radio0, default_radio0, trm_uplink3,
    // trm_uplink1, trm_uplink2]. With no earlier stations, nothing is reordered.
    std::vector<std::string> order;
    for (const auto& [name, values] : allSections("wireless")) {
        order.push_back(name);
    }
    std::optional<std::size_t> first;
    for (const auto& station : stations) {
        auto at = std::find(order.begin(), order.end(), station.first);
        if (at != order.end()) {
            auto position = static_cast<std::size_t>(at - order.begin());
            first = first ? std::min(*first, position) : position;
        }
    }
    auto own = std::find(order.begin(), order.end(), section);
    if (first && own != order.end() && *first < static_cast<std::size_t>(own - order.begin())) {
        order.erase(own);
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(*first), section);
        JSONValue::Array names(order.begin(), order.end());
        stage("order", {{"config", "wireless"}, {"sections", names}});
    }
}

// Tries rc first, with failures absorbed. An exception or a non-zero status, since an empty
// optional also differs from 0, falls back to LuCI's init action, whose failures propagate.
void OpenWrtClient::restartTravelmate() {
    const auto restarted = DriverBoundary::bestEffort([&] {
        return call("rc", "init",
                    JSONValue::object({{"name", "travelmate"}, {"action", "restart"}}))
            .code;
    });
    if (restarted != 0) {
        call("luci", "setInitAction",
             JSONValue::object({{"name", "travelmate"}, {"action", "restart"}}));
    }
}

// Deletes every station and uplink with that SSID in one commit. When nothing matches, nothing is
// staged, the apply reports no data and nothing is confirmed.
void OpenWrtClient::removeSaved(const std::string& ssid) {
    serialized([&] {
        const std::string iface = travelmateInterface();
        commitChange([&] {
            for (const auto& [name, values] : stations(iface)) {
                if (textOf(values["ssid"]) == ssid) {
                    stage("delete", {{"config", "wireless"}, {"section", name}});
                }
            }
            for (const auto& [name, values] : uplinks()) {
                if (textOf(values["ssid"]) == ssid) {
                    stage("delete", {{"config", "travelmate"}, {"section", name}});
                }
            }
        });
    });
}

// Counts every staged operation, even one with a non-zero status. applyStaged uses the count to
// tell "nothing staged" from "staged changes lost".
OpenWrtClient::Reply OpenWrtClient::stage(const std::string& method, JSONValue::Object args) {
    Reply answer = call("uci", method, JSONValue(std::move(args)));
    ++stagedChanges_;
    return answer;
}

// Makes at most two attempts: a second lost session raises an error. Other exceptions propagate at
// once. Confirmation runs after the loop, when staging_ is already false, so a re-login during
// confirmation simply retries instead of raising SessionLost.
void OpenWrtClient::commitChange(const std::function<void()>& stageAll) {
    bool applied = false;
    for (int attempt = 1;; ++attempt) {
        // uci keeps staged changes per session: a session that ends midway takes them with
        // it, so the whole change is staged again under the new one, never half of it.
        struct Staging {
            bool& flag;
            explicit Staging(bool& f) : flag(f) { flag = true; }
            ~Staging() { flag = false; }
        } staging(staging_);
        // Reset per attempt, so the count covers only the changes of this attempt's session.
        stagedChanges_ = 0;
        try {
            stageAll();
            applied = applyStaged();
            break;
        } catch (const SessionLost&) {
            if (attempt == 2) {
                throw CarrowenError::rpc(
                    accessDenied,
                    L("la sessione sul router si è chiusa durante la modifica; non è stato "
                      "applicato nulla",
                      "the router session ended during the change; nothing was applied"));
            }
        }
    }
    if (applied) {
        confirmApplied();
    }
}

// Applies with rollback and a 60-second window, allowing 20 seconds for the request. True means
// changes were applied and now await confirmation.
bool OpenWrtClient::applyStaged() {
    auto apply = [&] {
        return call("uci", "apply", JSONValue::object({{"rollback", true}, {"timeout", 60}}), 20)
            .code;
    };
    std::int64_t code = apply();
    // Only one more apply is tried after clearing the pending confirmation. A second refusal is
    // reported to the user.
    if (code == ubusPermissionDenied) {
        // An earlier apply still waits for its confirmation: confirm it, then apply ours.
        confirmPending();
        code = apply();
        if (code == ubusPermissionDenied) {
            throw CarrowenError::rpc(
                code, L("il router attende ancora la conferma di un'altra modifica; riprova "
                        "tra un minuto, quando l'avrà annullata",
                        "the router still waits for another change to be confirmed; try again "
                        "in a minute, once it has rolled it back"));
        }
    }
    if (code == ubusNoData) {
        if (stagedChanges_ == 0) {
            return false; // nothing to apply, nothing to confirm
        }
        throw SessionLost{}; // what was staged is gone
    }
    if (code != 0) {
        throw CarrowenError::rpc(code, "uci apply");
    }
    return true;
}

// Confirms with this session first. Any answer other than permission denied ends the method.
void OpenWrtClient::confirmPending() {
    if (call("uci", "confirm", JSONValue::Object{}).code != ubusPermissionDenied) {
        return; // it was this session's, or nothing waits any more
    }
    // Another session applied it. Signing in while an apply waits gives that session, which
    // may confirm it; this session keeps its own staged changes.
    const std::string pending = loginToken();
    // sid_ is left unchanged. When the new token equals it, no second confirm is sent, and the
    // repeated apply reports the refusal.
    if (pending != sid_) {
        try {
            callAs(pending, "uci", "confirm", JSONValue::Object{}, 10);
        } catch (const RPCFault& fault) {
            throw CarrowenError::rpc(fault.code, faultMessage(fault.code, "uci"));
        }
    }
}

void OpenWrtClient::confirmApplied() {
    sleep_(2.0);
    for (int attempt = 1; attempt <= 20; ++attempt) {
        // A failed attempt is typically the router reloading its network: try again shortly.
        const auto confirmed = DriverBoundary::bestEffort(
            [&] { return call("uci", "confirm", JSONValue::Object{}, 5).code; });
        if (confirmed == 0 || confirmed == ubusNoData) {
            return;
        }
        if (attempt < 20) {
            sleep_(0.5);
        }
    }
    // Reached after 20 failed attempts. The router is then left to roll back on its own.
    throw CarrowenError::rpc(
        ubusTimeout, L("il router non ha confermato le modifiche, le annulla da solo",
                       "the router didn't confirm the changes and rolls them back by itself"));
}

} // namespace carrowen

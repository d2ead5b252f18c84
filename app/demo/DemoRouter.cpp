// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/demo/DemoRouter.h"

#include "app/demo/DemoPortal.h"
#include "core/concurrency/Cancellation.h"
#include "core/transport/TransportError.h"

#include <algorithm>

namespace carrowen {

namespace {

// The status the router reports before any connect: state 2, the same value call() reports once a
// connect has finished, with a network and an address already in place.
JSONValue initialStatus() {
    return JSONValue::object({{"state", 2},
                              {"ssid", "Agriturismo Le Vigne"},
                              {"signal", -61},
                              {"ipv4", JSONValue::object({{"ip", "192.168.1.40/24"}})}});
}

// Yields an empty string when the object is null, when the key is absent or when the member is not
// a string, so callers need no checks of their own.
std::string textMember(const JSONValue* object, std::string_view key) {
    if (object == nullptr) {
        return "";
    }
    const JSONValue* member = (*object)[key];
    const std::string* text = member != nullptr ? member->ifString() : nullptr;
    return text != nullptr ? *text : "";
}

} // namespace

// An empty sleep falls back to the cancellable Cancellation::sleepFor, so post() can always call
// sleep_.
DemoRouter::DemoRouter(bool reachable, bool many, std::shared_ptr<DemoPortal> portal, Sleep sleep)
    : portal_(std::move(portal)), sleep_(sleep ? std::move(sleep) : Sleep(Cancellation::sleepFor)),
      reachable_(reachable), saved_(initialSaved(many)), status_(initialStatus()) {}

std::vector<std::string> DemoRouter::initialSaved(bool many) {
    std::vector<std::string> saved = {"Agriturismo Le Vigne", "Casa", "Coworking Talent Garden"};
    // Three networks, or eight when many adds its five.
    if (many) {
        saved.insert(saved.end(), {"B&B Navigli", "Ostello Santa Croce", "Camping Lago di Garda",
                                   "Aeroporto FCO Free", "Ufficio Milano"});
    }
    return saved;
}

std::string DemoRouter::post(const std::string& body, const URL&, double) {
    // The wait runs before the lock is taken, so reads such as saved() are not held up by it, and
    // a cancelled wait throws before any state changes.
    sleep_(answerDelay);
    return answer(body);
}

std::string DemoRouter::answer(const std::string& body) {
    std::lock_guard lock(mutex_);
    // Checked after the wait and under the lock, so an unreachable router costs the full delay
    // before the time-out.
    if (!reachable_) {
        throw TransportError(TransportError::Kind::timedOut, "The request timed out.");
    }

    JSONValue request;
    try {
        request = JSONValue::parse(body);
    } catch (const JSONParseError&) {
        // Nothing a client sends; answered like any call the router does not know.
    }
    const std::string method = textMember(&request, "method");

    JSONValue result;
    // The sign-in calls succeed for any credentials, with fixed answers.
    if (method == "challenge") {
        result = JSONValue::object(
            {{"salt", "vela"}, {"alg", 1}, {"nonce", "vela"}, {"hash-method", "md5"}});
    } else if (method == "login") {
        result = JSONValue::object({{"sid", "vela"}});
    } else if (method == "call") {
        const JSONValue* params = request["params"];
        const JSONValue::Array* list = params != nullptr ? params->asArray() : nullptr;
        // params is read as [first entry, module, method, arguments], and the first entry is not
        // read; e.g. [sid, "repeater", "scan"] becomes "repeater.scan" with no arguments, and
        // fewer than three entries leave result default-built.
        if (list != nullptr && list->size() >= 3) {
            const std::string name =
                (*list)[1].asString().value_or("") + "." + (*list)[2].asString().value_or("");
            const JSONValue* arguments = list->size() > 3 ? &(*list)[3] : nullptr;
            result = call(name, arguments);
        }
    }
    // Every reachable request gets a result member, even when no branch filled it.
    return JSONValue::object({{"jsonrpc", "2.0"}, {"result", std::move(result)}}).serialized();
}

JSONValue DemoRouter::call(const std::string& name, const JSONValue* arguments) {
    if (name == "repeater.get_status") {
        // Counts down the polls: after a connect (poll 3), reads one to three return state 1 while
        // poll goes 2, 1, 0; the fourth read finds poll 0, reports state 2 with a new address and
        // clears pending_. Without a pending connect, the last status_ is returned unchanged.
        if (pending_ && pending_->poll < 1) {
            status_ = JSONValue::object({{"state", 2},
                                         {"ssid", pending_->ssid},
                                         {"signal", -54},
                                         {"ipv4", JSONValue::object({{"ip", "10.20.0.37/22"}})}});
            pending_.reset();
        } else if (pending_) {
            pending_->poll -= 1;
            status_ = JSONValue::object({{"state", 1}, {"ssid", pending_->ssid}});
        }
        return status_;
    }
    if (name == "repeater.scan") {
        return JSONValue::object(
            {{"res",
              JSONValue::array(
                  {JSONValue::object({{"ssid", "Hotel Roma"},
                                      {"signal", -54},
                                      {"encryption", JSONValue::object({{"enabled", true}})}}),
                   JSONValue::object(
                       {{"ssid", "Hotel Roma Ospiti"},
                        {"signal", -67},
                        {"encryption", JSONValue::object({{"enabled", false}})}})})}});
    }
    if (name == "repeater.connect") {
        const std::string ssid = textMember(arguments, "ssid");
        // A second connect replaces any pending one and restarts the count; the network goes to
        // the front of saved_ only when it is not there yet, so the list holds no duplicates.
        pending_ = Pending{ssid, connectingPolls};
        if (std::find(saved_.begin(), saved_.end(), ssid) == saved_.end()) {
            saved_.insert(saved_.begin(), ssid);
        }
        // The portal's lock is taken inside the router's, never the other way round.
        if (portal_ && portal_->asksAfterHandoff()) {
            portal_->setRequired(true);
        }
        return nullptr;
    }
    if (name == "repeater.get_saved_ap_list") {
        JSONValue::Array list;
        for (const std::string& ssid : saved_) {
            list.push_back(JSONValue::object({{"ssid", ssid}, {"key", "vela"}}));
        }
        return JSONValue::object({{"res", JSONValue(std::move(list))}});
    }
    if (name == "repeater.remove_saved_ap") {
        const std::string ssid = textMember(arguments, "ssid");
        // Removes every equal entry; an unknown name changes nothing and still gets a null result.
        std::erase(saved_, ssid);
        return nullptr;
    }
    if (name == "vpn-client.get_status") {
        // Reports the one tunnel's state from vpnOn_, which starts true; its address is empty
        // while the tunnel is off.
        return JSONValue::object(
            {{"status_list",
              JSONValue::array({JSONValue::object({{"tunnel_id", 2001},
                                                   {"name", "Mullvad Milano"},
                                                   {"enabled", vpnOn_},
                                                   {"status", vpnOn_ ? 1 : 0},
                                                   {"ipv4", vpnOn_ ? "10.64.0.2" : ""}})})}});
    }
    if (name == "vpn-client.set_tunnel") {
        // vpnOn_ changes only for a boolean "enabled"; missing or otherwise-typed arguments leave
        // it as it is, and the tunnel id is returned either way.
        if (arguments != nullptr) {
            if (const JSONValue* enabled = (*arguments)["enabled"]) {
                if (const bool* on = enabled->ifBool()) {
                    vpnOn_ = *on;
                }
            }
        }
        return JSONValue::object({{"tunnel_id", 2001}});
    }
    // Unknown names answer null rather than an error.
    return nullptr;
}

bool DemoRouter::reachable() const {
    std::lock_guard lock(mutex_);
    return reachable_;
}

void DemoRouter::setReachable(bool reachable) {
    std::lock_guard lock(mutex_);
    reachable_ = reachable;
}

bool DemoRouter::vpnOn() const {
    std::lock_guard lock(mutex_);
    return vpnOn_;
}

// Returns a copy, so the caller can use it after the lock is released.
std::vector<std::string> DemoRouter::saved() const {
    std::lock_guard lock(mutex_);
    return saved_;
}

JSONValue DemoRouter::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

} // namespace carrowen

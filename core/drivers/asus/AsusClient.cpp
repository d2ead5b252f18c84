// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/drivers/asus/AsusClient.h"

#include "core/codec/Base64.h"
#include "core/codec/HTTPEndpoint.h"
#include "core/codec/PercentEncoding.h"
#include "core/drivers/DriverBoundary.h"
#include "core/drivers/asus/AsusAnswer.h"
#include "core/records/AppLanguage.h"
#include "core/text/Text.h"

#include <algorithm>
#include <cctype>

namespace carrowen {

namespace {

bool has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Gives nothing when the key is missing or its value does not read as an integer.
std::optional<std::int64_t> errorStatus(const JSONValue& answer) {
    const JSONValue* status = answer["error_status"];
    return status ? status->asInt() : std::nullopt;
}

} // namespace

// displayHost_ is derived from base_, so base_ must be initialised first. An empty sleep is
// replaced by one that the running operation's cancellation cuts short.
AsusClient::AsusClient(const std::string& host, std::string username, std::string password,
                       std::shared_ptr<HTTPTransport> transport, Sleep sleep)
    : base_(HTTPEndpoint::url(host, "/", "192.168.50.1")),
      displayHost_(DriverBoundary::displayHost(base_, host)), username_(std::move(username)),
      password_(std::move(password)), transport_(std::move(transport)),
      sleep_(DriverBoundary::sleepOrCancellable(std::move(sleep))) {}

// The stored admin password is overwritten before the client's memory is released.
AsusClient::~AsusClient() {
    DriverBoundary::wipe(password_);
}

// Reads token_ under the same lock that serialized holds during every public operation.
bool AsusClient::isSignedIn() const {
    std::lock_guard lock(mutex_);
    return token_.has_value();
}

std::string AsusClient::quote(const std::string& text) {
    return PercentEncoding::encoded(text, "/");
}

// Takes no lock: only loginLocked and authorized call it, and they run inside serialized. A path
// that cannot be appended falls back to the base URL. The response is returned whatever its
// status, unless send throws, in which case the failure is translated for the caller.
HTTPResponse AsusClient::post(const std::string& path, const std::string& payload, double timeout) {
    // The body is wiped once sent: the login's carries the password.
    HTTPRequest request{
        "POST", base_.appendingPath(path).value_or(base_), {}, quote(payload), timeout};
    request.headers["User-Agent"] = std::string(userAgent);
    request.headers["Content-Type"] = "text/plain; charset=utf-8";
    if (token_) {
        // The transport keeps no cookies: the sign-in travels in a header set here.
        request.headers["Cookie"] = "asus_token=" + *token_;
    }
    // The body was set on the line that built the request, so dereferencing the optional here is
    // valid.
    DriverBoundary::ScopedWipe wipeBody(*request.body);
    try {
        return transport_->send(request);
    } catch (...) {
        DriverBoundary::rethrowTranslated(displayHost_);
    }
}

// Clears the old token first so that post sends no stale cookie. The token comes from the JSON
// field asus_token, or failing that from the Set-Cookie header: "asus_token=abc; HttpOnly" gives
// "abc". The 11 skipped characters are the length of "asus_token=".
void AsusClient::loginLocked() {
    token_.reset();
    std::string credentials = username_ + ":" + password_;
    std::string payload = "login_authorization=" + Base64::encoded(credentials);
    DriverBoundary::ScopedWipe wipeCredentials(credentials), wipePayload(payload);
    HTTPResponse response = post("login.cgi", payload, 10);
    JSONValue body;
    // A body that cannot be parsed leaves a default value that is not an object, so the code falls
    // through to the checks on the HTTP status.
    try {
        body = AsusAnswer::parse(response.body);
    } catch (const std::exception&) {
    }
    std::optional<std::string> token;
    if (auto text = body["asus_token"] ? body["asus_token"]->asString() : std::nullopt;
        text && !text->empty()) {
        token = *text;
    } else if (auto cookie = response.header("Set-Cookie")) {
        if (auto at = cookie->find("asus_token="); at != std::string::npos) {
            std::string value = cookie->substr(at + 11);
            value = value.substr(0, value.find(';'));
            if (!value.empty()) {
                token = value;
            }
        }
    }
    if (token) {
        token_ = token;
        return;
    }
    // Only error_status 3, 10 and 7 have their own errors; any other value, or none, falls through
    // to the HTTP status.
    if (body.asObject()) {
        switch (errorStatus(body).value_or(0)) {
        case 3:
            throw CarrowenError::wrongRouterPassword();
        case 10:
            throw CarrowenError::asusCaptcha();
        case 7:
            throw CarrowenError::routerLocked();
        default:
            break;
        }
    }
    if (response.status == 401 || response.status == 403) {
        throw CarrowenError::wrongRouterPassword();
    }
    throw CarrowenError::badResponse("login ASUS: HTTP " + std::to_string(response.status));
}

void AsusClient::login() {
    serialized([&] { loginLocked(); });
}

// The caller must hold the lock. It signs in only when no token is held. An answer with
// error_status 1 or 2 gets one fresh sign-in and one retry; if the retry still fails, the code
// goes to rpc. A status of 0, no status at all, or an answer that is not an object is returned
// unchanged.
JSONValue AsusClient::authorized(const std::string& path, const std::string& payload,
                                 double timeout) {
    if (!token_) {
        loginLocked();
    }
    auto exchange = [&] {
        HTTPResponse response = post(path, payload, timeout);
        try {
            return AsusAnswer::parse(response.body);
        } catch (const std::exception&) {
            throw CarrowenError::badResponse("ASUS " + path + ": HTTP " +
                                             std::to_string(response.status));
        }
    };
    JSONValue answer = exchange();
    auto status = errorStatus(answer);
    if (answer.asObject() && (status == 1 || status == 2)) {
        // The router no longer accepts the token: sign in again and ask once more.
        loginLocked();
        answer = exchange();
        status = errorStatus(answer);
    }
    if (answer.asObject() && status && *status != 0) {
        throw CarrowenError::rpc(*status, "ASUS " + path);
    }
    return answer;
}

// Joins the expressions with semicolons, e.g. {"a()", "b()"} gives "hook=a();b()"; an empty list
// sends just "hook=".
JSONValue AsusClient::hook(const std::vector<std::string>& expressions, double timeout) {
    std::string payload = "hook=";
    for (std::size_t i = 0; i < expressions.size(); ++i) {
        payload += (i ? ";" : "") + expressions[i];
    }
    return authorized("appGet.cgi", payload, timeout);
}

// Works on a copy of fields; action_mode is always set to "apply", overriding any value the caller
// passed.
JSONValue AsusClient::apply(const JSONValue::Object& fields, double timeout) {
    JSONValue::Object payload = fields;
    payload["action_mode"] = "apply";
    // A connect's fields hold the network's password.
    std::string body = JSONValue(payload).serialized();
    DriverBoundary::ScopedWipe wipeBody(body);
    return authorized("applyapp.cgi", body, timeout);
}

// Does not sign in. Only a 200 status whose body mentions httpd_info counts as reachable; any
// failure, cancellation included, gives false.
bool AsusClient::isReachable(double timeout) {
    try {
        return serialized([&] {
            HTTPRequest request{"GET",
                                base_.appendingPath("httpd_check.xml").value_or(base_),
                                {{"User-Agent", std::string(userAgent)}},
                                std::nullopt,
                                timeout};
            HTTPResponse response = transport_->send(request);
            return response.status == 200 && has(response.text(), "httpd_info");
        });
    } catch (...) {
        return false;
    }
}

// Outside the wisp and rp modes, or when the answer is not an object, the default status is
// returned. wlc_state 1 means connecting. State 2 means online when link_internet is 2, and
// connected otherwise. State 3 means idle when wlc_sbstate is 3, and failed otherwise. Any other
// or missing state means failed when wlc_sbstate is 2, and initializing otherwise.
RepeaterStatus AsusClient::repeaterStatus() {
    return serialized([&] {
        JSONValue answer =
            hook({"nvram_get(wlc_ssid)", "nvram_get(wlc_state)", "nvram_get(wlc_sbstate)",
                  "nvram_get(wan0_ipaddr)", "nvram_get(link_internet)", "get_operation_mode()"});
        RepeaterStatus status;
        const std::string mode = textOf(answer["get_operation_mode"]);
        if (answer.asObject() == nullptr || (mode != "wisp" && mode != "rp")) {
            return status;
        }
        if (std::string ssid = textOf(answer["wlc_ssid"]); !ssid.empty()) {
            status.ssid = ssid;
        }
        if (std::string address = textOf(answer["wan0_ipaddr"]);
            !address.empty() && address != "0.0.0.0") {
            status.ipAddress = address;
        }
        auto integer = [&](const char* key) {
            const JSONValue* value = answer[key];
            return value ? value->asInt() : std::nullopt;
        };
        auto state = integer("wlc_state");
        auto sbstate = integer("wlc_sbstate");
        using State = RepeaterStatus::State;
        if (state == 1) {
            status.state = State::connecting;
        } else if (state == 2) {
            status.state = integer("link_internet") == 2 ? State::online : State::connected;
        } else if (state == 3) {
            status.state = sbstate == 3 ? State::idle : State::failed;
        } else {
            status.state = sbstate == 2 ? State::failed : State::initializing;
        }
        return status;
    });
}

// Maps a scan entry's auth and encryption texts to the wlc_auth_mode and wlc_crypto values, and
// the order of the tests matters. OWE is tested before OPEN. "WPA2-Personal" with "AES" gives
// psk2/aes; "WPA/WPA2-Personal" with "TKIP+AES" gives pskpsk2/tkip+aes. "WPA3" alone gives sae,
// "WPA2/WPA3" gives psk2sae, "WPA-Personal" gives pskpsk2, and any unrecognised non-empty text
// gives psk2/aes.
std::pair<std::string, std::string> AsusClient::security(const std::string& auth,
                                                         const std::string& encryption) {
    const std::string a = asciiUppercased(auth);
    const std::string e = asciiUppercased(encryption);
    const std::string mixedCrypto = has(e, "TKIP") ? "tkip+aes" : "aes";
    if (has(a, "OWE")) {
        return {"owe", "aes"};
    }
    if (has(a, "OPEN") || e == "NONE" || (a.empty() && e.empty())) {
        return {"open", ""};
    }
    if (has(a, "WPA3") || has(a, "SAE")) {
        return {has(a, "WPA2") ? "psk2sae" : "sae", "aes"};
    }
    if (has(a, "WPA2") && (has(a, "WPA-") || has(a, "WPA/") || has(a, "AUTO"))) {
        return {"pskpsk2", mixedCrypto};
    }
    if (has(a, "WPA-AUTO")) {
        return {"pskpsk2", mixedCrypto};
    }
    if (has(a, "WPA2")) {
        return {"psk2", "aes"};
    }
    if (has(a, "WPA")) {
        return {"pskpsk2", mixedCrypto};
    }
    return {"psk2", "aes"};
}

// A band made only of digits passes through unchanged, e.g. "1". Otherwise a 6 in the text gives
// "2", a 5 gives "1", and anything else, including empty and "2.4GHz", gives "0".
std::string AsusClient::unit(const std::string& band) {
    if (!band.empty() &&
        std::all_of(band.begin(), band.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return band;
    }
    const std::string b = asciiUppercased(band);
    if (has(b, "6")) {
        return "2";
    }
    if (has(b, "5")) {
        return "1";
    }
    return "0";
}

// Starts a survey, then polls its state about a second apart, at most 25 times. The 25th poll
// stops the loop without checking whether the survey finished, and the list is read anyway.
std::vector<ScannedNetwork> AsusClient::scanLocked() {
    apply({{"rc_service", "restart_wlcscan"}}, 20);
    sleep_(1);
    for (int poll = 1; poll <= 25; ++poll) {
        JSONValue progress = hook({"nvram_get(wlc_scan_state)"});
        const JSONValue* state = progress["wlc_scan_state"];
        // 5 marks a finished survey; older firmware marks it with 3.
        const auto code = state ? state->asInt() : std::nullopt;
        if (code == 5 || code == 3 || poll == 25) {
            break;
        }
        sleep_(1);
    }

    JSONValue answer = hook({"get_ap_info()"}, 15);
    // Keyed by name, so each name appears once and the result comes out sorted by name.
    std::map<std::string, AccessPoint> kept;
    const JSONValue* list = answer["get_ap_info"];
    if (const auto* items = list ? list->asArray() : nullptr) {
        for (const auto& item : *items) {
            const auto* values = item.asArray();
            // Entries need at least six values; index 2 is never read.
            if (values == nullptr || values->size() < 6) {
                continue;
            }
            AccessPoint point;
            point.band = (*values)[0].asString().value_or("0");
            // A name that does not decode is shown as the router sent it.
            const std::string name = (*values)[1].asString().value_or("");
            point.ssid = PercentEncoding::strictlyDecoded(name).value_or(name);
            if (point.ssid.empty()) {
                continue;
            }
            const auto* auth = (*values)[3].ifString();
            const auto* encryption = (*values)[4].ifString();
            point.auth = auth ? *auth : "";
            point.encryption = encryption ? *encryption : "";
            point.signal = (*values)[5].asInt().value_or(0);
            auto known = kept.find(point.ssid);
            // A later sighting replaces an earlier one only when it is strictly stronger.
            if (known == kept.end() || point.signal > known->second.signal) {
                kept[point.ssid] = point;
            }
        }
    }
    // Replaced as a whole, even by an empty result; connect looks networks up here.
    lastScan_ = kept;

    std::vector<ScannedNetwork> networks;
    for (const auto& [ssid, point] : kept) {
        ScannedNetwork network;
        network.ssid = ssid;
        // Uses the same mapping as connect, so "encrypted" matches whether connect will demand a
        // key.
        network.encrypted = security(point.auth, point.encryption).first != "open";
        // The signal is clamped to ±1000 before the narrowing cast.
        network.signal = static_cast<int>(std::clamp<std::int64_t>(point.signal, -1000, 1000));
        network.saved = false;
        networks.push_back(std::move(network));
    }
    return networks;
}

std::vector<ScannedNetwork> AsusClient::scan() {
    return serialized([&] { return scanLocked(); });
}

// Works only in wisp mode, unlike repeaterStatus, which also accepts rp. A name missing from the
// last scan triggers one fresh scan before the network is rejected. An empty key counts as none.
void AsusClient::connect(const std::string& ssid, const std::optional<std::string>& key,
                         bool manual) {
    (void)manual;
    serialized([&] {
        JSONValue mode = hook({"get_operation_mode()", "nvram_get(productid)"});
        const JSONValue* operation = mode["get_operation_mode"];
        if (operation == nullptr || operation->ifString() == nullptr ||
            *operation->ifString() != "wisp") {
            throw CarrowenError::asusNotInWISP();
        }

        auto found = lastScan_.find(ssid);
        if (found == lastScan_.end()) {
            scanLocked();
            found = lastScan_.find(ssid);
        }
        if (found == lastScan_.end()) {
            throw CarrowenError::connectRejected(
                ssid, L("il router non vede questa rete", "the router doesn't see this network"));
        }
        const AccessPoint point = found->second;
        const auto [authMode, crypto] = security(point.auth, point.encryption);
        const bool hasKey = key && !key->empty();
        if (authMode != "open" && !hasKey) {
            throw CarrowenError::passwordNeeded(ssid);
        }

        // routerUnreachable is swallowed here because the reboot service restarts the router; any
        // other error still escapes, and token_ is kept only when the request fails with such an
        // error.
        try {
            apply({{"rc_service", "reboot"},
                   {"wlc_band", unit(point.band)},
                   {"wlc_ssid", ssid},
                   {"wlc_auth_mode", authMode},
                   {"wlc_crypto", crypto},
                   {"wlc_wpa_psk", authMode != "open" && hasKey ? *key : ""},
                   {"wlc_wep", "0"},
                   {"wlc_ap_mac", ""}},
                  30);
        } catch (const CarrowenError& error) {
            // The router restarts on this request and often cuts the answer off.
            if (error.kind() != CarrowenError::Kind::routerUnreachable) {
                throw;
            }
        }
        // The restart ends the sign-in.
        token_.reset();
    });
}

} // namespace carrowen

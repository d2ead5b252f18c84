// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/asus/AsusSimulator.h"

#include "core/codec/Base64.h"
#include "core/codec/PercentEncoding.h"

#include <chrono>
#include <cstdio>

namespace carrowen::tools {

namespace {

// Drops the connection after the status line, as a router does when it goes down.
void cutOff(httplib::Response& response) {
    // The content provider returns false on its first call, which makes httplib abort the stream,
    // so the client gets the 200 status and headers but never the 64 bytes they announce.
    response.status = 200;
    response.set_content_provider(
        64, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
}

// Every object and array gets a comma after its last entry.
std::string withStrayCommas(const std::string& text) {
    // The text is copied character by character while tracking whether the cursor is inside a
    // string literal, so braces and brackets inside values are left alone; escaped makes a
    // backslashed quote not end the string. For example {"a":[1,2]} becomes {"a":[1,2,],}, while
    // {} and [] stay as they are because the character before the closer is the opener.
    std::string out;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if ((c == '}' || c == ']') && !out.empty() && out.back() != '{' &&
                   out.back() != '[') {
            out += ',';
        }
        out += c;
    }
    return out;
}

} // namespace

// Both json() and answerHooks go through here, so with sloppyJSON the byte-order mark and stray
// commas also reach hook answers, not only JSON set by json().
std::string AsusSimulator::jsonText(const JSONValue& value) const {
    if (!options_.sloppyJSON) {
        return value.serialized();
    }
    return "\xEF\xBB\xBF" + withStrayCommas(value.serialized());
}

void AsusSimulator::json(httplib::Response& response, const JSONValue& value) const {
    response.set_content(jsonText(value), "application/json");
}

// The router starts with no upstream: an empty SSID, zero states and no WAN address. One handler
// takes every GET and POST path, so serve does all the routing; the handler captures this, which
// is why the destructor stops the server first.
AsusSimulator::AsusSimulator(Options options) : options_(std::move(options)) {
    nvram_ = {{"wlc_ssid", ""},           {"wlc_state", "0"},     {"wlc_sbstate", "0"},
              {"wan0_ipaddr", "0.0.0.0"}, {"link_internet", "0"}, {"productid", "RT-AX57 Go"},
              {"wlc_scan_state", "0"}};
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response);
    };
    server_.http().Post(".*", handler);
    server_.http().Get(".*", handler);
}

AsusSimulator::~AsusSimulator() {
    stop();
}

std::string AsusSimulator::start(int port) {
    server_.start(port);
    return server_.baseURL();
}

void AsusSimulator::stop() {
    server_.stop();
}

// Token expiry, downAt_ and upAt_ are all compared against this one clock, so a test can inject a
// clock and move time forward without sleeping; the steady clock's epoch is arbitrary, and only
// differences between readings matter.
double AsusSimulator::now() const {
    if (options_.clock) {
        return options_.clock();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void AsusSimulator::addAccessPoint(AccessPoint point) {
    std::lock_guard lock(mutex_);
    air_.push_back(std::move(point));
}

void AsusSimulator::setLoginError(int status) {
    std::lock_guard lock(mutex_);
    loginError_ = status;
}

// Clearing the map makes the next appGet.cgi or applyapp.cgi answer error_status 2 until the
// client signs in again.
void AsusSimulator::expireTokens() {
    std::lock_guard lock(mutex_);
    tokens_.clear();
}

void AsusSimulator::setVariable(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    nvram_[name] = value;
}

// A copy is returned under the lock, so the test can read it while the server thread keeps
// appending.
std::vector<AsusSimulator::Received> AsusSimulator::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<JSONValue> AsusSimulator::applied() const {
    std::lock_guard lock(mutex_);
    return applied_;
}

int AsusSimulator::staleAnswers() const {
    std::lock_guard lock(mutex_);
    return staleAnswers_;
}

int AsusSimulator::logins() const {
    std::lock_guard lock(mutex_);
    return logins_;
}

std::string AsusSimulator::variable(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto found = nvram_.find(name);
    return found == nvram_.end() ? "" : found->second;
}

// Called only from serve with mutex_ held. Example: with staleSeconds 0 and rebootSeconds 20, a
// change at t=100 gives downAt_ 100 and upAt_ 120; requests in between are cut off, and the first
// request at t>=120 applies the change here.
void AsusSimulator::settle() {
    if (!pendingChange_ || now() < upAt_) {
        return;
    }
    // Back from the restart: every sign-in is gone and the new upstream is tried.
    const JSONValue change = *pendingChange_;
    pendingChange_.reset();
    tokens_.clear();
    auto field = [&](const char* name) { return textOf(change[name]); };
    const std::string ssid = field("wlc_ssid");
    nvram_["wlc_ssid"] = ssid;
    nvram_["wlc_auth_mode"] = field("wlc_auth_mode");
    nvram_["wlc_crypto"] = field("wlc_crypto");
    nvram_["wlc_band"] = field("wlc_band");
    // The first access point whose SSID matches decides: an open change joins only a point without
    // a key, any other needs the PSK to equal the point's key. With no matching point, joined
    // stays false and the router comes back failed.
    bool joined = false;
    for (const auto& point : air_) {
        if (point.ssid == ssid) {
            bool open = field("wlc_auth_mode") == "open";
            joined = open ? point.key.empty() : point.key == field("wlc_wpa_psk");
            break;
        }
    }
    nvram_["wlc_state"] = joined ? "2" : "3";
    nvram_["wlc_sbstate"] = joined ? "0" : "2";
    nvram_["link_internet"] = joined ? "2" : "0";
    nvram_["wan0_ipaddr"] = joined ? "10.20.30.40" : "0.0.0.0";
    // The next connectingPolls reads of wlc_state in answerHooks report 1 before the stored value
    // shows.
    connectingLeft_ = options_.connectingPolls;
}

// The lock is held for the whole request, so requests are handled one at a time. Every request is
// recorded first, including those then cut off. settle runs before the down check, so a request at
// exactly upAt_ already sees the router back.
void AsusSimulator::serve(const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    received_.push_back({request.path, request.body, request.get_header_value("Cookie")});
    settle();
    // From downAt_ until settle clears the change, every request is cut off, httpd_check.xml
    // included; before downAt_ requests are answered normally with the stale state.
    if (pendingChange_ && now() >= downAt_) {
        cutOff(response);
        return;
    }

    const std::string path = request.path;
    // The liveness check is answered for any method and needs no token.
    if (path == "/httpd_check.xml") {
        response.set_content("<?xml version=\"1.0\" ?><devicemap><httpd_info>alive"
                             "</httpd_info></devicemap>",
                             "text/xml");
        return;
    }
    if (request.method != "POST") {
        response.status = 404;
        return;
    }
    // The body is decoded once here; received_ keeps the raw form.
    const std::string body = PercentEncoding::decoded(request.body);

    if (path == "/login.cgi") {
        // Every attempt counts, failed ones too. A set loginError_ wins over the credential check;
        // otherwise the body must start with the prefix, and the Base64 after it must decode to
        // exactly "username:password".
        ++logins_;
        const std::string prefix = "login_authorization=";
        auto credentials =
            body.rfind(prefix, 0) == 0 ? Base64::decoded(body.substr(prefix.size())) : std::nullopt;
        if (loginError_ != 0) {
            json(response, JSONValue::object({{"error_status", loginError_}}));
            return;
        }
        if (!credentials || *credentials != options_.username + ":" + options_.password) {
            json(response, JSONValue::object({{"error_status", 3}}));
            return;
        }
        char token[40];
        const unsigned serial = static_cast<unsigned>(++tokenCounter_);
        // Sixteen hex digits from two products of the serial; the unsigned multiplications wrap,
        // and the serial grows with every successful login. The 40-byte buffer holds them with
        // room to spare.
        std::snprintf(token, sizeof token, "%08x%08x", serial * 2654435761u, serial * 40503u);
        tokens_[token] = now() + options_.tokenLifetime;
        response.set_header("Set-Cookie", std::string("asus_token=") + token + "; HttpOnly;");
        // In cookie-only mode the body is an HTML redirect, so the client must read the token from
        // Set-Cookie.
        if (options_.tokenInCookieOnly) {
            response.set_content("<html><script>location.href='index.asp';</script></html>",
                                 "text/html");
        } else {
            json(response, JSONValue::object({{"asus_token", token}}));
        }
        return;
    }

    if (path != "/appGet.cgi" && path != "/applyapp.cgi") {
        response.status = 404;
        response.set_content("<html>Not Found</html>", "text/html");
        return;
    }
    const std::string cookie = request.get_header_value("Cookie");
    const std::string prefix = "asus_token=";
    // Everything after the prefix is used whole as the key, so the cookie must hold only that one
    // pair; a cookie without the prefix looks up the empty string. A token past its expiry is
    // refused but stays in the map.
    auto token = tokens_.find(cookie.rfind(prefix, 0) == 0 ? cookie.substr(prefix.size()) : "");
    if (token == tokens_.end() || token->second <= now()) {
        json(response, JSONValue::object({{"error_status", 2}}));
        return;
    }

    if (path == "/appGet.cgi") {
        // Counted for every appGet.cgi during a pending change (after downAt_ the request never
        // gets here), even when the body then lacks hook=.
        staleAnswers_ += pendingChange_.has_value();
        if (body.rfind("hook=", 0) != 0) {
            json(response, JSONValue::object({{"error_status", 5}}));
            return;
        }
        response.set_content(answerHooks(body.substr(5)), "application/json");
        return;
    }

    JSONValue payload;
    try {
        // A payload that fails to parse answers error_status 5 and is not added to applied_.
        payload = JSONValue::parse(body);
    } catch (const std::exception&) {
        json(response, JSONValue::object({{"error_status", 5}}));
        return;
    }
    applied_.push_back(payload);
    const std::string action = textOf(payload["rc_service"]);
    // The survey restarts its poll count; answerHooks finishes it.
    if (action == "restart_wlcscan") {
        surveying_ = true;
        surveyPollsSeen_ = 0;
        nvram_["wlc_scan_state"] = "1";
        json(response, JSONValue::object({{"modify", "0"}, {"run_service", action}}));
        return;
    }
    if (action == "reboot" && payload["wlc_ssid"]) {
        // The router restarts at once: the answer never arrives whole.
        // The settings are written before the restart, so until the router goes down its
        // status already names the new network next to the old link's state.
        pendingChange_ = payload;
        nvram_["wlc_ssid"] = payload["wlc_ssid"]->asString().value_or("");
        // For example staleSeconds 2 and rebootSeconds 20 at t=50 give downAt_ 52 and upAt_ 72.
        downAt_ = now() + options_.staleSeconds;
        upAt_ = downAt_ + options_.rebootSeconds;
        cutOff(response);
        return;
    }
    // Any other service is only acknowledged; apart from applied_, nothing changes.
    json(response, JSONValue::object({{"modify", "0"}, {"run_service", action}}));
}

// One array per access point: band, percent-encoded SSID, a fixed "6", auth, encryption and the
// signal as text.
JSONValue AsusSimulator::apAnswer() const {
    JSONValue::Array list;
    for (const auto& point : air_) {
        list.push_back(
            JSONValue::array({point.band, PercentEncoding::encoded(point.ssid), "6", point.auth,
                              point.encryption, std::to_string(point.signal)}));
    }
    return JSONValue(list);
}

std::string AsusSimulator::answerHooks(const std::string& hooks) {
    JSONValue::Object answer;
    std::size_t start = 0;
    // Using <= lets the last piece after the final ';' (or the whole string when there is none) be
    // read; start then moves past the end to stop. A trailing ';' yields an empty piece, which is
    // skipped.
    while (start <= hooks.size()) {
        auto end = hooks.find(';', start);
        std::string expression = hooks.substr(start, end == std::string::npos ? end : end - start);
        start = end == std::string::npos ? hooks.size() + 1 : end + 1;
        if (expression.rfind("nvram_get(", 0) == 0 && expression.back() == ')') {
            // 10 is the length of "nvram_get("; 11 also drops the closing ')'. count is checked
            // before operator[], so unknown names answer "" without being added.
            std::string name = expression.substr(10, expression.size() - 11);
            std::string value = nvram_.count(name) ? nvram_[name] : "";
            if (name == "wlc_scan_state" && surveying_) {
                // Each read of wlc_scan_state during a survey is a poll. With surveyPolls 3, reads
                // one and two answer "1" and the third stores and answers surveyFinishedState; 0
                // finishes on the first read, and a negative value never finishes.
                if (options_.surveyPolls >= 0 && ++surveyPollsSeen_ >= options_.surveyPolls) {
                    surveying_ = false;
                    nvram_["wlc_scan_state"] = std::to_string(options_.surveyFinishedState);
                }
                value = nvram_["wlc_scan_state"];
            }
            if (name == "wlc_state" && connectingLeft_ > 0) {
                --connectingLeft_;
                value = "1";
            }
            answer[name] = value;
        } else if (expression == "get_operation_mode()") {
            answer["get_operation_mode"] = options_.mode;
        } else if (expression == "get_ap_info()") {
            answer["get_ap_info"] = apAnswer();
        } else if (!expression.empty()) {
            auto open = expression.find('(');
            // Other calls answer an empty string under the text before '('; without a '(' the
            // whole expression is the name.
            answer[expression.substr(0, open)] = "";
        }
    }
    return jsonText(JSONValue(answer));
}

} // namespace carrowen::tools

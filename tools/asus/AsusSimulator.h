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

// An ASUS travel router's web administration over real HTTP on 127.0.0.1: form login with
// a token in the body and a cookie (or only the cookie), hook queries, the site survey and
// the WISP change through applyapp.cgi, and httpd_check.xml. The WISP change cuts its own
// answer off; the router then drops every connection while it restarts and comes back on
// the new network, or failed when the key was wrong.
class AsusSimulator {
public:
    struct AccessPoint {
        std::string band = "2.4G";
        std::string ssid;
        std::string auth = "WPA2-Personal";
        std::string encryption = "AES";
        int signal = -60;
        std::string key;
    };

    struct Options {
        std::string username = "admin";
        std::string password;
        // The token only in Set-Cookie, with an HTML body.
        bool tokenInCookieOnly = false;
        std::string mode = "wisp";
        // Progress polls before the survey reports it has finished; negative: it never does.
        int surveyPolls = 3;
        // The state of a finished survey: 5, or 3 as older firmware has it.
        int surveyFinishedState = 5;
        // JSON answers start with a byte-order mark and have a stray comma after the last
        // member of every object and the last element of every array, as some firmware's.
        bool sloppyJSON = false;
        // After the WISP change: seconds the router still answers with its old state, then
        // seconds it is down.
        double staleSeconds = 0;
        double rebootSeconds = 20;
        // Status polls after the restart that still report "connecting".
        int connectingPolls = 1;
        double tokenLifetime = 3600;
        // Seconds for token life and the restart; a steady clock when empty.
        std::function<double()> clock;
    };

    struct Received {
        std::string path;
        std::string body; // as received, still percent-encoded
        std::string cookie;
    };

    explicit AsusSimulator(Options options);
    ~AsusSimulator();

    std::string start(int port = 0);
    void stop();
    std::string baseURL() const { return server_.baseURL(); }
    int port() const { return server_.port(); }

    void addAccessPoint(AccessPoint point);
    // The login answers this error_status (3 wrong password, 7 locked, 10 captcha); 0 for
    // the normal checks.
    void setLoginError(int status);
    // Every token is refused from now on (error_status 2).
    void expireTokens();
    // Sets one router variable.
    void setVariable(const std::string& name, const std::string& value);

    std::vector<Received> received() const;
    // The decoded JSON payloads of applyapp.cgi, in order.
    std::vector<JSONValue> applied() const;
    int logins() const;
    // Hook queries answered after the WISP change while the router was still up.
    int staleAnswers() const;
    std::string variable(const std::string& name) const;

private:
    void serve(const httplib::Request& request, httplib::Response& response);
    std::string answerHooks(const std::string& hooks);
    void json(httplib::Response& response, const JSONValue& value) const;
    std::string jsonText(const JSONValue& value) const;
    JSONValue apAnswer() const;
    double now() const;
    void settle();

    Options options_;
    LoopbackServer server_;
    mutable std::mutex mutex_;

    std::map<std::string, std::string> nvram_;
    std::vector<AccessPoint> air_;
    std::map<std::string, double> tokens_; // token to expiry
    int tokenCounter_ = 0;
    int loginError_ = 0;
    int logins_ = 0;
    int surveyPollsSeen_ = 0;
    bool surveying_ = false;

    // The WISP change in progress.
    std::optional<JSONValue> pendingChange_;
    double downAt_ = 0;
    double upAt_ = 0;
    int connectingLeft_ = 0;
    int staleAnswers_ = 0;

    std::vector<Received> received_;
    std::vector<JSONValue> applied_;
};

} // namespace carrowen::tools

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/drivers/glinet/GLiNetClient.h"

#include "core/codec/HTTPEndpoint.h"
#include "core/codec/UnixCrypt.h"
#include "core/concurrency/Cancellation.h"
#include "core/credentials/MACAddress.h"
#include "core/drivers/DriverBoundary.h"
#include "core/records/AppLanguage.h"
#include "core/text/Text.h"

#include <chrono>
#include <utility>

namespace carrowen {

namespace {
constexpr double signInTimeout = 8;
// The firmware's "session expired / not signed in" code.
constexpr std::int64_t accessDeniedCode = -32000;

} // namespace

// The host becomes the RPC URL once, here. endpoint_ and username_ are const, so a client stays
// bound to one router and one account for its whole life.
GLiNetClient::GLiNetClient(const std::string& host, std::string username, std::string password,
                           std::shared_ptr<RPCTransport> transport)
    : endpoint_(endpointFor(host)), username_(std::move(username)), password_(std::move(password)),
      transport_(std::move(transport)) {}

// The password is handed to DriverBoundary::wipe before the member is destroyed.
GLiNetClient::~GLiNetClient() {
    DriverBoundary::wipe(password_);
}

URL GLiNetClient::endpointFor(const std::string& host) {
    return HTTPEndpoint::url(host, "/rpc", "192.168.8.1");
}

// When the parsed URL gives no host name, the whole URL text is used instead, so errors still have
// something to name the router by.
std::string GLiNetClient::displayHost() const {
    std::string host = endpoint_.host();
    return host.empty() ? endpoint_.absoluteString() : host;
}

// Sends one JSON-RPC 2.0 request and returns its "result" member. Failures take three shapes: a
// failed post goes through rethrowTranslated, an unparsable body becomes unreadableAnswer, and a
// non-null "error" member becomes an RPCError, which call() and signIn() turn into a
// CarrowenError.
JSONValue GLiNetClient::rpc(const std::string& method, JSONValue params, double timeout) {
    // The id grows with every request, including one whose post then fails, and the answer's id is
    // never compared with it.
    const std::int64_t id = nextID_++;
    const JSONValue request = JSONValue::object(
        {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
    // The sign-in's request carries a hash of the password, a connect's the network's key.
    std::string sent = request.serialized();
    // The guard covers every exit from here on, including a throw from post or from the parsing
    // below.
    DriverBoundary::ScopedWipe wipeSent(sent);
    std::string body;
    try {
        body = transport_->post(sent, endpoint_, timeout);
    } catch (...) {
        DriverBoundary::rethrowTranslated(displayHost());
    }

    JSONValue answer;
    try {
        answer = JSONValue::parse(body);
    } catch (const JSONParseError&) {
        throw DriverBoundary::unreadableAnswer(body);
    }

    // An "error" member that is JSON null counts as success, as does an absent one.
    if (const JSONValue* error = answer["error"]; error != nullptr && !error->isNull()) {
        RPCError failure;
        // Each part of the error is optional. A non-object error, a missing or non-integer code
        // (read as 0) or a missing or non-string message still yields an RPCError, with the
        // localised "unknown error" text as its message.
        if (error->asObject() != nullptr) {
            if (const JSONValue* code = (*error)["code"]) {
                failure.code = code->asInt().value_or(0);
            }
            if (const JSONValue* message = (*error)["message"]) {
                if (auto text = message->asString()) {
                    failure.message = *text;
                } else {
                    failure.message = L("errore sconosciuto", "unknown error");
                }
            } else {
                failure.message = L("errore sconosciuto", "unknown error");
            }
        } else {
            failure.message = L("errore sconosciuto", "unknown error");
        }
        throw failure;
    }
    if (const JSONValue* result = answer["result"]) {
        return *result;
    }
    // An answer with no "result" member gives a default JSONValue rather than an error, so callers
    // test its shape themselves.
    return JSONValue();
}

// The order matters: the lockout words are tested first, so "Access denied: too many attempts"
// maps to routerLocked even during login. The access-denied test only applies when duringLogin is
// true; elsewhere the code and message pass through as an rpc error.
CarrowenError GLiNetClient::mapped(const RPCError& error, bool duringLogin) const {
    const std::string& message = error.message;
    if (containsIgnoringASCIICase(message, "lock") ||
        containsIgnoringASCIICase(message, "too many") ||
        containsIgnoringASCIICase(message, "frequent")) {
        return CarrowenError::routerLocked();
    }
    if (duringLogin &&
        (error.code == accessDeniedCode || containsIgnoringASCIICase(message, "access denied"))) {
        return CarrowenError::wrongRouterPassword();
    }
    return CarrowenError::rpc(error.code, error.message);
}

// Challenge-response sign-in: the client asks for a salt and a nonce, crypts the password with the
// salt, hashes "username:crypt:nonce" with the router's hash method and sends that hash. sid_ is
// assigned only when a non-empty "sid" comes back, and every failure path throws before that
// point.
void GLiNetClient::signIn(double timeout) {
    JSONValue challenge;
    try {
        challenge = rpc("challenge", JSONValue::object({{"username", username_}}), timeout);
    } catch (const RPCError& error) {
        throw mapped(error, true);
    }

    std::optional<std::string> salt;
    std::optional<std::string> nonce;
    if (challenge.asObject() != nullptr) {
        if (const JSONValue* value = challenge["salt"]) {
            salt = value->asString();
        }
        if (const JSONValue* value = challenge["nonce"]) {
            nonce = value->asString();
        }
    }
    // Both values are required, and sign-in stops here before any hashing work.
    if (!salt || !nonce) {
        throw CarrowenError::badResponse(
            L("challenge senza salt o nonce", "challenge without salt or nonce"));
    }

    std::optional<std::int64_t> alg;
    if (const JSONValue* value = challenge["alg"]) {
        alg = value->asInt();
    }
    std::string method = "md5";
    if (const JSONValue* value = challenge["hash-method"]) {
        if (auto text = value->asString()) {
            method = *text;
        }
    }
    // Checked before the crypt string: the rounds come from the router and may be many.
    if (!UnixCrypt::hexDigest("", method)) {
        throw CarrowenError::badResponse(L("hash-method " + method + " non supportato",
                                           "hash-method " + method + " not supported"));
    }

    // An alg of 6 calls shaCrypt with true and an alg of 5 calls it with false. Any other value,
    // or no alg at all, uses md5Crypt.
    std::string crypt = alg == 6   ? UnixCrypt::shaCrypt(password_, *salt, true)
                        : alg == 5 ? UnixCrypt::shaCrypt(password_, *salt, false)
                                   : UnixCrypt::md5Crypt(password_, *salt);
    std::string line = username_ + ":" + crypt + ":" + *nonce;
    // The probe above has already shown the method is known, so value_or("") is not expected to
    // apply.
    std::string hash = UnixCrypt::hexDigest(line, method).value_or("");
    DriverBoundary::wipe(crypt);
    DriverBoundary::wipe(line);

    JSONValue answer;
    try {
        answer =
            rpc("login", JSONValue::object({{"username", username_}, {"hash", hash}}), timeout);
    } catch (const RPCError& error) {
        // The hash is wiped on both paths, because this catch leaves the function before the line
        // below.
        DriverBoundary::wipe(hash);
        throw mapped(error, true);
    }
    DriverBoundary::wipe(hash);

    std::optional<std::string> token;
    if (answer.asObject() != nullptr) {
        if (const JSONValue* value = answer["sid"]) {
            token = value->asString();
        }
    }
    // A login answer without a usable sid is treated as a rejected password.
    if (!token || token->empty()) {
        throw CarrowenError::wrongRouterPassword();
    }
    sid_ = std::move(token);
}

// Runs one method through the "call" RPC as [sid, object, method, params?], signing in first when
// no token is held. On an expired-session error it signs in again and retries exactly once, and an
// RPC failure on the retry is mapped and thrown. Errors other than RPCError pass straight through
// with no retry.
JSONValue GLiNetClient::call(const std::string& object, const std::string& method,
                             const std::optional<JSONValue>& params, double timeout) {
    // The request is built lazily so that the retry picks up the new sid_ from the second sign-in.
    auto request = [&] {
        JSONValue::Array array{JSONValue(sid_.value_or("")), JSONValue(object), JSONValue(method)};
        if (params) {
            array.push_back(*params);
        }
        return JSONValue(std::move(array));
    };

    if (!sid_) {
        signIn(signInTimeout);
    }
    try {
        return rpc("call", request(), timeout);
    } catch (const RPCError& error) {
        // Expiry is recognised by code -32000 or by the message text. Any other RPC error is
        // mapped and thrown without a retry.
        const bool expired = error.code == accessDeniedCode ||
                             containsIgnoringASCIICase(error.message, "access denied");
        if (!expired) {
            throw mapped(error, false);
        }
    }
    // The router no longer accepts the token: sign in again and repeat the call once.
    sid_.reset();
    signIn(signInTimeout);
    try {
        return rpc("call", request(), timeout);
    } catch (const RPCError& error) {
        throw mapped(error, false);
    }
}

// Probes with a "challenge" request that needs no token, and a string nonce in the answer counts
// as reachable. Any exception, including a cancelled wait for the mutex, yields false.
bool GLiNetClient::isReachable(double timeout) {
    bool reachable = false;
    try {
        serialized([&] {
            const JSONValue result =
                rpc("challenge", JSONValue::object({{"username", username_}}), timeout);
            const JSONValue* nonce = result["nonce"];
            reachable = nonce != nullptr && nonce->asString().has_value();
        });
    } catch (...) {
        return false;
    }
    return reachable;
}

void GLiNetClient::login() {
    login(signInTimeout);
}

// Always signs in afresh, even while a token is held, and replaces sid_ only when that sign-in
// succeeds.
void GLiNetClient::login(double timeout) {
    serialized([&] { signIn(timeout); });
}

RepeaterStatus GLiNetClient::repeaterStatus() {
    RepeaterStatus status;
    serialized([&] { status = RepeaterStatus::fromJSON(call("repeater", "get_status", {}, 6)); });
    return status;
}

// Asks for all bands and allows the longest timeout used in this file. A missing or non-array
// "res" gives an empty list, and entries that ScannedNetwork::fromJSON rejects are dropped.
std::vector<ScannedNetwork> GLiNetClient::scan() {
    std::vector<ScannedNetwork> networks;
    serialized([&] {
        const JSONValue result =
            call("repeater", "scan", JSONValue::object({{"all_band", true}}), 45);
        const JSONValue* list = result["res"];
        if (list == nullptr || list->asArray() == nullptr) {
            return;
        }
        for (const JSONValue& element : *list->asArray()) {
            if (auto network = ScannedNetwork::fromJSON(element)) {
                networks.push_back(std::move(*network));
            }
        }
    });
    return networks;
}

// Entries that are not objects or lack a non-empty ssid are skipped, and an empty key is reported
// as no key.
std::vector<SavedNetwork> GLiNetClient::savedNetworks() {
    std::vector<SavedNetwork> networks;
    serialized([&] {
        const JSONValue result = call("repeater", "get_saved_ap_list", {}, 8);
        const JSONValue* list = result["res"];
        if (list == nullptr || list->asArray() == nullptr) {
            return;
        }
        for (const JSONValue& element : *list->asArray()) {
            if (element.asObject() == nullptr) {
                continue;
            }
            const JSONValue* ssid = element["ssid"];
            std::optional<std::string> name = ssid ? ssid->asString() : std::nullopt;
            if (!name || name->empty()) {
                continue;
            }
            SavedNetwork network{std::move(*name), std::nullopt};
            if (const JSONValue* key = element["key"]) {
                if (auto text = key->asString(); text && !text->empty()) {
                    network.key = std::move(*text);
                }
            }
            networks.push_back(std::move(network));
        }
    });
    return networks;
}

void GLiNetClient::removeSaved(const std::string& ssid) {
    serialized([&] {
        call("repeater", "remove_saved_ap", JSONValue::object({{"ssid", ssid}}), 8);
    });
}

// The parameters are built before the mutex is taken and always ask the router to remember the
// network and use DHCP. An empty key is left out, as is a cloned address that does not normalise.
void GLiNetClient::connect(const std::string& ssid, const std::optional<std::string>& key,
                           bool manual, const std::optional<std::string>& clonedMAC) {
    JSONValue params = JSONValue::object(
        {{"ssid", ssid}, {"remember", true}, {"manual", manual}, {"protocol", "dhcp"}});
    JSONValue::Object& members = *params.mutableObject();
    if (key && !key->empty()) {
        members["key"] = *key;
    }
    if (clonedMAC) {
        // An address that does not normalise is left out: the router keeps its own.
        if (auto mac = MACAddress::normalize(*clonedMAC)) {
            members["macaddr"] = JSONValue::object({{"mode", "manual"}, {"macaddr", *mac}});
        }
    }

    // A non-object answer, or an err_code that is absent, non-integer or 0, counts as success. Any
    // other code is thrown as connectRejected with err_msg, or, when that is missing or empty, a
    // "code N" text; for example, err_code 5 with no message gives "code 5".
    serialized([&] {
        const JSONValue result = call("repeater", "connect", params, 20);
        if (result.asObject() == nullptr) {
            return;
        }
        const JSONValue* code = result["err_code"];
        const std::optional<std::int64_t> number = code ? code->asInt() : std::nullopt;
        if (!number || *number == 0) {
            return;
        }
        std::optional<std::string> message;
        if (const JSONValue* text = result["err_msg"]) {
            message = text->asString();
        }
        if (!message || message->empty()) {
            message = L("codice " + std::to_string(*number), "code " + std::to_string(*number));
        }
        throw CarrowenError::connectRejected(ssid, *message);
    });
}

} // namespace carrowen

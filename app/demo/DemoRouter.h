// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/JSONValue.h"
#include "core/transport/RPCTransport.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace carrowen {

class DemoPortal;

// A GL.iNet router that lives in memory: it answers the JSON-RPC calls the GL.iNet client
// makes (sign-in, repeater status, scan, connect, saved networks, VPN client) the way a
// real router would, including being out of reach until the laptop joins its Wi-Fi. Hand it
// to a GLiNetClient as its transport. Every field is read and written under its own lock,
// so the handoff, the model and the interface may call it from any thread.
class DemoRouter final : public RPCTransport {
public:
    // Waits the given seconds; throws CancellationError when the operation is cancelled.
    using Sleep = std::function<void(double)>;

    // How long each answer takes, as on a small router over Wi-Fi.
    static constexpr double answerDelay = 0.25;
    // How many status reads say "connecting" after a connect before "connected".
    static constexpr int connectingPolls = 3;

    // `many` lists more saved networks; `sleep` is the wait before each answer (the
    // operation's cancellable sleep when empty).
    DemoRouter(bool reachable, bool many, std::shared_ptr<DemoPortal> portal, Sleep sleep = {});

    // The networks the router starts with.
    static std::vector<std::string> initialSaved(bool many);

    // Waits answerDelay, then answers. The URL and the time limit do not matter. Out of
    // reach it fails after the wait with TransportError(timedOut), as a real router that
    // cannot be reached from the current network does.
    std::string post(const std::string& body, const URL& url, double timeout) override;
    // The answer to one JSON-RPC request body, at once.
    std::string answer(const std::string& body);

    bool reachable() const;
    void setReachable(bool reachable);
    bool vpnOn() const;
    std::vector<std::string> saved() const;
    JSONValue status() const;

private:
    struct Pending {
        std::string ssid;
        int poll = 0;
    };

    // Expects mutex_ held.
    JSONValue call(const std::string& name, const JSONValue* arguments);

    const std::shared_ptr<DemoPortal> portal_;
    const Sleep sleep_;

    mutable std::mutex mutex_;
    bool reachable_;
    bool vpnOn_ = true;
    std::vector<std::string> saved_;
    JSONValue status_;
    std::optional<Pending> pending_;
};

} // namespace carrowen

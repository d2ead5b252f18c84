// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace carrowen::tools {

// An HTTP server on 127.0.0.1 at a free port, run on its own thread. The simulated routers
// register their handlers on http() before start(); tests and benchmarks talk to baseURL().
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& http() { return *server_; }

    // Binds 127.0.0.1 at a free port (or `port` when given) and serves until stop().
    // Returns the port; returns when the server accepts connections.
    int start(int port = 0);
    // Stops serving; connections are refused afterwards until start() again.
    void stop();
    bool isRunning() const;

    int port() const { return port_; }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace carrowen::tools

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/loopback/LoopbackServer.h"

#include <chrono>
#include <stdexcept>

namespace carrowen::tools {

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {}

LoopbackServer::~LoopbackServer() {
    stop();
}

int LoopbackServer::start(int port) {
    // Stopping first joins any serving thread left from an earlier start, so start can be called
    // again to rebind.
    stop();
    if (port == 0) {
        // bind_to_any_port returns the chosen port. For a fixed port, a failed bind is turned into
        // -1 so that the single check below covers both cases.
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
        port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (port_ <= 0) {
        throw std::runtime_error("cannot bind a port on 127.0.0.1");
    }
    // listen_after_bind blocks on this thread, serving requests until stop() calls
    // server_->stop().
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Polls once a millisecond until the server reports it is running, so that start returns only
    // when connections are accepted.
    while (!server_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return port_;
}

void LoopbackServer::stop() {
    // The thread is joinable only after a start, so stop on a server that was never started, or
    // that was already stopped, does nothing.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

bool LoopbackServer::isRunning() const {
    return server_->is_running();
}

} // namespace carrowen::tools

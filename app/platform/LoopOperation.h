// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <vector>

namespace carrowen::platform {

// What one waiting call has set up on a main-context thread: signal handlers and a
// cancellable for its asynchronous calls. Made, used and destroyed on that thread; the
// destructor disconnects the handlers and cancels what is still running, so a caller that
// gave up (time-out, cancellation) leaves nothing behind.
class LoopOperation {
public:
    LoopOperation();
    ~LoopOperation();
    LoopOperation(const LoopOperation&) = delete;
    LoopOperation& operator=(const LoopOperation&) = delete;

    GCancellable* cancellable() const { return cancellable_; }

    // Calls `handler` whenever the object's property changes.
    void onNotify(gpointer object, const char* property, std::function<void()> handler);
    // Calls `handler` with the new state and its reason on a NetworkManager device's
    // "state-changed".
    void onDeviceState(gpointer device, std::function<void(unsigned, unsigned)> handler);

    // A GAsyncReadyCallback and its data for a C++ function: the function runs once, on the
    // context's thread, and is freed then, also when the call was cancelled.
    static void asyncCallback(GObject* source, GAsyncResult* result, gpointer data);
    static gpointer asyncData(std::function<void(GObject*, GAsyncResult*)> done);

private:
    struct Connection {
        GObject* object;
        gulong handler;
    };
    GCancellable* cancellable_;
    std::vector<Connection> connections_;
    std::vector<std::unique_ptr<std::function<void()>>> notifyHandlers_;
    std::vector<std::unique_ptr<std::function<void(unsigned, unsigned)>>> stateHandlers_;
};

} // namespace carrowen::platform

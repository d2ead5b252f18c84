// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/LoopOperation.h"

#include <string>

namespace carrowen::platform {

namespace {
void notifyTrampoline(GObject*, GParamSpec*, gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
}

// The old state, the signal's second number, is dropped; the handler gets the new state and the
// reason.
void deviceStateTrampoline(GObject*, guint newState, guint, guint reason, gpointer data) {
    (*static_cast<std::function<void(unsigned, unsigned)>*>(data))(newState, reason);
}
} // namespace

LoopOperation::LoopOperation() : cancellable_(g_cancellable_new()) {}

LoopOperation::~LoopOperation() {
    // Handlers are disconnected before the references drop and before the member vectors free the
    // functions they point to.
    for (const auto& connection : connections_) {
        g_signal_handler_disconnect(connection.object, connection.handler);
        g_object_unref(connection.object);
    }
    // Cancelling makes pending asynchronous calls finish through asyncCallback, which frees their
    // data.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
}

void LoopOperation::onNotify(gpointer object, const char* property, std::function<void()> handler) {
    // Each handler sits in its own heap block, so its address stays the same when the vector
    // grows.
    notifyHandlers_.push_back(std::make_unique<std::function<void()>>(std::move(handler)));
    const std::string signal = std::string("notify::") + property;
    const gulong id = g_signal_connect(object, signal.c_str(), G_CALLBACK(notifyTrampoline),
                                       notifyHandlers_.back().get());
    // The reference keeps the object alive until the destructor disconnects from it.
    connections_.push_back({G_OBJECT(g_object_ref(object)), id});
}

void LoopOperation::onDeviceState(gpointer device,
                                  std::function<void(unsigned, unsigned)> handler) {
    stateHandlers_.push_back(
        std::make_unique<std::function<void(unsigned, unsigned)>>(std::move(handler)));
    const gulong id = g_signal_connect(device, "state-changed", G_CALLBACK(deviceStateTrampoline),
                                       stateHandlers_.back().get());
    connections_.push_back({G_OBJECT(g_object_ref(device)), id});
}

void LoopOperation::asyncCallback(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes ownership at once, so the function is freed when this returns, even if it throws.
    std::unique_ptr<std::function<void(GObject*, GAsyncResult*)>> done(
        static_cast<std::function<void(GObject*, GAsyncResult*)>*>(data));
    (*done)(source, result);
}

gpointer LoopOperation::asyncData(std::function<void(GObject*, GAsyncResult*)> done) {
    // A heap copy handed to GLib as callback data, to be paired with asyncCallback, which frees
    // it.
    return new std::function<void(GObject*, GAsyncResult*)>(std::move(done));
}

} // namespace carrowen::platform

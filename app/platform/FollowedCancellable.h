// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/concurrency/Cancellation.h"

#include <gio/gio.h>

#include <functional>
#include <optional>
#include <stop_token>

namespace carrowen::platform {

// A GCancellable that is cancelled when the calling thread's operation is, so that a blocking
// GLib call ends at once with it.
class FollowedCancellable {
public:
    FollowedCancellable()
        : cancellable_(g_cancellable_new()),
          follow_(std::in_place, Cancellation::currentToken(),
                  [c = cancellable_] { g_cancellable_cancel(c); }) {}
    ~FollowedCancellable() {
        follow_.reset();
        g_object_unref(cancellable_);
    }
    FollowedCancellable(const FollowedCancellable&) = delete;
    FollowedCancellable& operator=(const FollowedCancellable&) = delete;

    GCancellable* get() const { return cancellable_; }

private:
    GCancellable* cancellable_;
    std::optional<std::stop_callback<std::function<void()>>> follow_;
};

} // namespace carrowen::platform

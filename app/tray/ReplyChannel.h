// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace carrowen {

// Carries the results of work done on workers back to one object on the interface thread.
// Workers keep a Sender; what they post runs on the receiver's thread, in order, unless the
// receiver is gone by then (a channel dies with its receiver and drops what is in flight).
class ReplyChannel {
    struct Link {
        std::mutex mutex;
        QObject* receiver = nullptr; // null once the channel is gone
    };

public:
    class Sender {
    public:
        // Callable from any thread.
        void post(std::function<void()> reply) const;

    private:
        friend class ReplyChannel;
        explicit Sender(std::shared_ptr<Link> link) : link_(std::move(link)) {}
        std::shared_ptr<Link> link_;
    };

    explicit ReplyChannel(QObject* receiver);
    ~ReplyChannel();
    ReplyChannel(const ReplyChannel&) = delete;
    ReplyChannel& operator=(const ReplyChannel&) = delete;

    Sender sender() const { return Sender(link_); }

private:
    std::shared_ptr<Link> link_;
};

} // namespace carrowen

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace carrowen {

// Work addressed to one QObject: posted from any thread (a worker, NetworkManager's thread),
// run on the thread the object lives on, and dropped once the object has closed the mailbox
// on its way out. Held by shared_ptr, so that work still in flight can outlive the object.
class ObjectMailbox : public std::enable_shared_from_this<ObjectMailbox> {
public:
    static std::shared_ptr<ObjectMailbox> make(QObject* target);

    ObjectMailbox(const ObjectMailbox&) = delete;
    ObjectMailbox& operator=(const ObjectMailbox&) = delete;

    void post(std::function<void()> work);
    // Called by the target as it goes (on its own thread): nothing posted runs after this.
    void close();

private:
    explicit ObjectMailbox(QObject* target) : target_(target) {}
    bool isOpen() const;

    mutable std::mutex mutex_;
    QObject* target_; // null once closed
};

} // namespace carrowen

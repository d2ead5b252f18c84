// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace carrowen::testing {

// Reads what python3-dbusmock's notification daemon was asked to show.
class MockNotificationDaemon {
public:
    struct Notification {
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
    };

    // Forgets the calls received so far.
    static void clear();
    // The Notify calls received, waiting (a few seconds at most) until there are `count`.
    static std::vector<Notification> notifications(std::size_t count);
};

} // namespace carrowen::testing

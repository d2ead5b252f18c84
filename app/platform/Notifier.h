// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

// Desktop notifications over org.freedesktop.Notifications on the session bus. A notification
// posted with an action has it as its default action (clicking the notification); when the
// user invokes it, the action's text reaches the application through the handler, on the
// notifier's own thread. Posting never blocks on the notification daemon and never fails: a
// notification that cannot be shown is lost, as the desktop would lose it.
class Notifier {
public:
    using ActionHandler = std::function<void(const std::string& action)>;

    // The action that opens the hotel's sign-in page.
    static constexpr std::string_view hotelLogin = "hotelLogin";

    explicit Notifier(ActionHandler onAction = {});
    ~Notifier();
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    void post(const std::string& title, const std::string& body,
              const std::optional<std::string>& action = std::nullopt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace carrowen

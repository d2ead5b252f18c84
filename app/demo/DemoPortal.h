// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <mutex>
#include <string_view>

namespace carrowen {

// The simulated hotel behind the demo router: whether it holds the guests at its sign-in
// page now, and whether a handoff makes it do so. Safe to use from any thread.
class DemoPortal {
public:
    // The sign-in page's address. The ".invalid" name can never be a real hotel's page, so
    // the host can tell the simulated page from a real one by this address alone.
    static constexpr std::string_view url = "http://hotel-roma.demo.invalid/login";

    // The one portal of the process's demo.
    static const std::shared_ptr<DemoPortal>& shared();

    bool required() const;
    void setRequired(bool required);
    bool asksAfterHandoff() const;
    void setAsksAfterHandoff(bool asks);

    // What the simulated page's "Connect" button does: the hotel lets the guest through.
    void signIn() { setRequired(false); }

private:
    mutable std::mutex mutex_;
    bool required_ = false;
    bool asksAfterHandoff_ = false;
};

} // namespace carrowen

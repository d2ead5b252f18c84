// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/ModelPhase.h"
#include "core/records/CarrowenError.h"

#include <optional>
#include <string>

namespace carrowen {

// A desktop notification's texts, in the current language.
struct Announcement {
    std::string title;
    std::string body;
    // The notification's default action ("hotelLogin"), if any.
    std::optional<std::string> action;

    // The end of a handoff started outside the panel: "Router online" with the result's
    // message, or the failure with the error's message; nothing while working or idle.
    static std::optional<Announcement> handOffEnded(const ModelPhase& phase);
    // A VPN switch asked for by a link or a desktop action failed.
    static Announcement vpnFailed(const CarrowenError& error);
    // The first start, before any router is set up.
    static Announcement inTheMenuBar();
    // The hotel behind the router shows its sign-in page again; clicking opens it.
    static Announcement signInAgain(const std::string& network);
    // The sign-in opened from here was accepted.
    static Announcement onlineAgain();

    bool operator==(const Announcement&) const = default;
};

} // namespace carrowen

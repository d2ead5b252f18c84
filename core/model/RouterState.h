// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/RepeaterStatus.h"

#include <string>
#include <variant>

namespace carrowen {

// What is known of the router right now.
class RouterState {
public:
    enum class Kind { status, error, notConfigured, unknown, checking, unreachable };

    static RouterState status(RepeaterStatus status) {
        return RouterState(Kind::status, std::move(status), {});
    }
    static RouterState error(std::string text) {
        return RouterState(Kind::error, {}, std::move(text));
    }
    static RouterState notConfigured() { return RouterState(Kind::notConfigured, {}, {}); }
    static RouterState unknown() { return RouterState(Kind::unknown, {}, {}); }
    static RouterState checking() { return RouterState(Kind::checking, {}, {}); }
    static RouterState unreachable() { return RouterState(Kind::unreachable, {}, {}); }

    RouterState() = default;

    Kind kind() const { return kind_; }
    // The router's status for `status`, null otherwise.
    const RepeaterStatus* repeaterStatus() const {
        return kind_ == Kind::status ? &status_ : nullptr;
    }
    // The failure text for `error`, empty otherwise.
    const std::string& errorText() const { return text_; }

    // The status line, in the current language.
    std::string summary() const;

    bool operator==(const RouterState&) const = default;

private:
    RouterState(Kind kind, RepeaterStatus status, std::string text)
        : kind_(kind), status_(std::move(status)), text_(std::move(text)) {}

    Kind kind_ = Kind::unknown;
    RepeaterStatus status_; // meaningful for `status` only, default otherwise
    std::string text_;      // meaningful for `error` only, empty otherwise
};

} // namespace carrowen

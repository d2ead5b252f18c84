// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/ModelPhase.h"

namespace carrowen {

std::optional<std::string> ModelPhase::message() const {
    if (const auto* r = result()) {
        return r->message();
    }
    if (const auto* e = error()) {
        return e->errorDescription();
    }
    return std::nullopt;
}

} // namespace carrowen

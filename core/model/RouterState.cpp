// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/RouterState.h"

#include "core/records/AppLanguage.h"

namespace carrowen {

std::string RouterState::summary() const {
    // A status defers to RepeaterStatus, an error shows its stored text as it is, and the other
    // kinds show fixed texts in the current language.
    switch (kind_) {
    case Kind::status:
        return status_.summary();
    case Kind::error:
        return text_;
    case Kind::notConfigured:
        return L("Da configurare", "Not set up");
    case Kind::unknown:
        return L("Stato sconosciuto", "Status unknown");
    case Kind::checking:
        return L("Controllo…", "Checking…");
    case Kind::unreachable:
        return L("Non raggiungibile da questa rete", "Out of reach from this network");
    }
    // Reached only for a value outside the listed kinds, and yields an empty text.
    return {};
}

} // namespace carrowen

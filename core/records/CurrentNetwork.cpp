// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/CurrentNetwork.h"

#include "core/records/AppLanguage.h"

namespace carrowen {

// Each of the three values maps to one label pair chosen by the current language.
std::string CurrentNetwork::shortLabel(Security security) {
    switch (security) {
    case Security::open:
        return L("Aperta", "Open");
    case Security::secured:
        return L("Protetta", "Protected");
    case Security::unknown:
        return L("Protezione ignota", "Security unknown");
    }
    // An empty string is returned only for a value outside the three enumerators.
    return {};
}

} // namespace carrowen

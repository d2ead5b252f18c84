// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/actions/WidgetSnapshot.h"

#include "core/settings/FilePreferences.h"

#include <exception>

namespace carrowen {

std::shared_ptr<PreferencesStore> WidgetSnapshot::openSuite() {
    // Any std::exception from opening the domain yields nullptr, which requestAction treats as
    // having no suite.
    try {
        return std::make_shared<FilePreferences>(FilePreferences::defaultDirectory(),
                                                 std::string(suiteDomain));
    } catch (const std::exception&) {
        return nullptr;
    }
}

void WidgetSnapshot::requestAction(CarrowenAction action, PreferencesStore* suite) {
    if (suite == nullptr) {
        return;
    }
    // For vpnOff this stores "vpnOff", replacing whatever action was written before.
    suite->setString(pendingActionKey, std::string(CarrowenActions::rawValue(action)));
}

} // namespace carrowen

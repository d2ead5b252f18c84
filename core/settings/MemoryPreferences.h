// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/settings/PreferencesStore.h"

#include <map>
#include <mutex>

namespace carrowen {

// Preferences kept in memory only: for tests and the demo.
class MemoryPreferences final : public PreferencesStore {
public:
    MemoryPreferences() = default;
    explicit MemoryPreferences(std::map<std::string, PreferenceValue, std::less<>> initial);

    std::optional<PreferenceValue> value(std::string_view key) const override;
    bool setValue(std::string_view key, std::optional<PreferenceValue> value) override;
    std::vector<std::string> keys() const override;

    // How many writes (sets and removals) were made: lets tests see that nothing was written.
    std::size_t writeCount() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, PreferenceValue, std::less<>> values_;
    std::size_t writes_ = 0;
};

} // namespace carrowen

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/MemoryPreferences.h"

namespace carrowen {

// The initial map is moved in as given; unlike setValue, it puts its JSON values through no
// allFinite check.
MemoryPreferences::MemoryPreferences(std::map<std::string, PreferenceValue, std::less<>> initial)
    : values_(std::move(initial)) {}

std::optional<PreferenceValue> MemoryPreferences::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool MemoryPreferences::setValue(std::string_view key, std::optional<PreferenceValue> value) {
    std::lock_guard lock(mutex_);
    // The counter rises before any check. So every call counts, including removing an absent key
    // and a JSON value refused below.
    ++writes_;
    if (!value) {
        if (auto found = values_.find(key); found != values_.end()) {
            values_.erase(found);
        }
        return true;
    }
    // Only JSONValue alternatives are checked. When JSONValue::allFinite returns false, the call
    // reports failure and any value already stored under the key stays unchanged. Other
    // alternatives are stored without checks.
    if (const auto* json = std::get_if<JSONValue>(&*value); json && !JSONValue::allFinite(*json)) {
        return false;
    }
    values_.insert_or_assign(std::string(key), std::move(*value));
    return true;
}

std::vector<std::string> MemoryPreferences::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    result.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        result.push_back(key);
    }
    return result;
}

// The count is read under the same mutex, so it includes every write finished on any thread.
std::size_t MemoryPreferences::writeCount() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

} // namespace carrowen

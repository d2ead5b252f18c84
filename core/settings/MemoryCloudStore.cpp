// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/MemoryCloudStore.h"

namespace carrowen {

// The lookup takes the string_view directly, with no temporary std::string, because values_ uses
// the transparent comparator std::less<>. A missing key gives nullopt; a found value is returned
// as a copy.
std::optional<std::string> MemoryCloudStore::string(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

// The value comes before the key. A nullopt value erases the key, and erasing an absent key does
// nothing. Any other value replaces an earlier one.
void MemoryCloudStore::set(std::optional<std::string> value, std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!value) {
        if (auto found = values_.find(key); found != values_.end()) {
            values_.erase(found);
        }
        return;
    }
    values_.insert_or_assign(std::string(key), std::move(*value));
}

std::vector<std::string> MemoryCloudStore::keys() const {
    std::lock_guard lock(mutex_);
    // Keys are copied out under the lock, so later sets never change a list already returned.
    std::vector<std::string> result;
    result.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        result.push_back(key);
    }
    return result;
}

} // namespace carrowen

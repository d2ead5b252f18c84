// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/MemorySecretStore.h"

namespace carrowen {

MemorySecretStore::MemorySecretStore(std::map<std::string, std::string, std::less<>> initial)
    : values_(std::move(initial)) {}

// The lookup needs no temporary std::string, thanks to the std::less<> comparator. A found secret
// is returned as a copy; a missing key gives nullopt.
std::optional<std::string> MemorySecretStore::string(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void MemorySecretStore::set(std::optional<std::string> value, std::string_view key) {
    std::lock_guard lock(mutex_);
    // The counter rises before branching, so removing an absent key still counts as a write. A
    // nullopt value erases the key; any other value replaces the stored one.
    ++writes_;
    if (!value) {
        if (auto found = values_.find(key); found != values_.end()) {
            values_.erase(found);
        }
        return;
    }
    values_.insert_or_assign(std::string(key), std::move(*value));
}

// The count is read under the mutex, so it is consistent with concurrent set calls.
std::size_t MemorySecretStore::writeCount() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

} // namespace carrowen

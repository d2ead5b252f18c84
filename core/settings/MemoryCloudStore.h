// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/settings/CloudStore.h"

#include <map>
#include <mutex>
#include <vector>

namespace carrowen {

// A cloud key-value store in memory, for tests and the demo.
class MemoryCloudStore final : public CloudStore {
public:
    MemoryCloudStore() = default;

    std::optional<std::string> string(std::string_view key) override;
    void set(std::optional<std::string> value, std::string_view key) override;

    // The keys present, in no particular order.
    std::vector<std::string> keys() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace carrowen

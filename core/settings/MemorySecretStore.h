// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/settings/SecretStore.h"

#include <map>
#include <mutex>

namespace carrowen {

// Secrets in memory, for tests and the demo.
class MemorySecretStore final : public SecretStore {
public:
    explicit MemorySecretStore(std::map<std::string, std::string, std::less<>> initial = {});

    std::optional<std::string> string(std::string_view key) override;
    void set(std::optional<std::string> value, std::string_view key) override;

    // How many times `set` was called: lets tests see that an unchanged secret is not
    // written again.
    std::size_t writeCount() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> values_;
    std::size_t writes_ = 0;
};

} // namespace carrowen

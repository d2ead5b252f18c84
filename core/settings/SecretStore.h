// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

// Where passwords live (the desktop keyring in the host, memory in tests and the demo).
// Never a preferences file. Implementations are safe to use from several threads.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The stored text; nothing when absent or unreadable.
    virtual std::optional<std::string> string(std::string_view key) = 0;
    // Stores the text, or removes the entry when the value is absent.
    virtual void set(std::optional<std::string> value, std::string_view key) = 0;
};

} // namespace carrowen

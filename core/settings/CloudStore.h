// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

// A cloud key-value store of text values shared by the devices of one user. Held by
// reference (std::shared_ptr); implementations are safe to use from several threads.
class CloudStore {
public:
    virtual ~CloudStore() = default;
    virtual std::optional<std::string> string(std::string_view key) = 0;
    // Stores the text, or removes the value when it is absent.
    virtual void set(std::optional<std::string> value, std::string_view key) = 0;
};

} // namespace carrowen

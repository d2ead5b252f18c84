// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/settings/SecretStore.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

// The application's secrets in the desktop keyring (the Secret Service, through libsecret's
// blocking calls: use it from worker threads). Items carry the service and the account as
// attributes and a label a person recognises in the desktop's password manager. Without a
// Secret Service, or with a keyring the user will not unlock, reads give nothing and writes
// throw hostServiceFailed: there is no plain-text fallback, and no secret reaches a log.
class SecretServiceStore : public SecretStore {
public:
    static constexpr std::string_view defaultService = "com.quillmere.carrowen";

    explicit SecretServiceStore(std::string service = std::string(defaultService));

    std::optional<std::string> string(std::string_view key) override;
    void set(std::optional<std::string> value, std::string_view key) override;

    // "Carrowen: " and the account: how an item shows in the password manager.
    static std::string label(std::string_view key);

private:
    // The connection to the Secret Service, opened on first use; reopened when a call fails
    // on it (the keyring daemon may have restarted since).
    std::shared_ptr<void> connection(bool reopen, void* cancellable, std::string& failure);

    std::string service_;
    std::mutex mutex_;
    std::shared_ptr<void> connection_;
};

} // namespace carrowen

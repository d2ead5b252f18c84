#pragma once

#include "core/settings/SecretStore.h"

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

    // `busName`: the Secret Service's D-Bus name; the desktop's own when empty.
    explicit SecretServiceStore(std::string service = std::string(defaultService),
                                std::string busName = {});

    std::optional<std::string> string(std::string_view key) override;
    void set(std::optional<std::string> value, std::string_view key) override;

    // "Carrowen: " and the account: how an item shows in the password manager.
    static std::string label(std::string_view key);

private:
    std::string service_;
    std::string busName_;
};

} // namespace carrowen

#pragma once

#include <string>

namespace carrowen {

// One row of the networks offered for the current router.
struct KnownNetwork {
    std::string ssid; // also the row's id
    bool isActive = false;

    const std::string& id() const { return ssid; }
    bool operator==(const KnownNetwork&) const = default;
};

} // namespace carrowen

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/drivers/RouterDriver.h"

#include <optional>
#include <string>

namespace carrowen {

// A router family that can present a given MAC address upstream. Such a client implements
// only the connect that takes the address; joining without one is that connect with none.
class MACCloningDriver : public RouterDriver {
public:
    void connect(const std::string& ssid, const std::optional<std::string>& key,
                 bool manual) final {
        connect(ssid, key, manual, std::nullopt);
    }
    void connect(const std::string& ssid, const std::optional<std::string>& key, bool manual,
                 const std::optional<std::string>& clonedMAC) override = 0;

    bool supportsMACClone() const final { return true; }
};

} // namespace carrowen

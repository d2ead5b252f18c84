// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/drivers/RouterDrivers.h"

#include "core/drivers/asus/AsusClient.h"
#include "core/drivers/glinet/GLiNetClient.h"
#include "core/drivers/openwrt/OpenWrtClient.h"

namespace carrowen {

// Each call builds a new client on the given transport. GL.iNet ignores settings.username and
// receives no sleep; the other two families get the sleep, which they may replace with a
// cancellable one when it is empty.
std::shared_ptr<RouterDriver> RouterDrivers::make(const RouterSettings& settings,
                                                  std::shared_ptr<CurlTransport> transport,
                                                  DriverBoundary::Sleep sleep) {
    switch (settings.kind) {
    case RouterKind::glinet:
        return std::make_shared<GLiNetClient>(settings.host, "root", settings.adminPassword,
                                              std::move(transport));
    case RouterKind::openwrt:
        return std::make_shared<OpenWrtClient>(settings.host, settings.username,
                                               settings.adminPassword, std::move(transport),
                                               std::move(sleep));
    case RouterKind::asus:
        return std::make_shared<AsusClient>(settings.host, settings.username,
                                            settings.adminPassword, std::move(transport),
                                            std::move(sleep));
    }
    // Reached only for a kind outside the enum; the caller then receives a null pointer.
    return nullptr;
}

} // namespace carrowen

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/drivers/DriverBoundary.h"
#include "core/drivers/RouterDriver.h"
#include "core/records/RouterSettings.h"
#include "core/transport/CurlTransport.h"

#include <memory>

namespace carrowen {

// Picks the client of a router's family. The engine and the model never build a client
// themselves; they are given a factory, and the application's calls this with a new
// transport each time.
namespace RouterDrivers {
// GL.iNet always signs in as "root", whatever the settings say; OpenWrt and ASUS use the
// configured user name and wait between their steps with `sleep` (a wait that the running
// operation's cancellation cuts short when none is given). Every call returns a new client with its
// own sign-in state.
std::shared_ptr<RouterDriver> make(const RouterSettings& settings,
                                   std::shared_ptr<CurlTransport> transport,
                                   DriverBoundary::Sleep sleep = nullptr);
} // namespace RouterDrivers

} // namespace carrowen

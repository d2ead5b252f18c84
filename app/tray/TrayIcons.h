// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/ModelPhase.h"

#include <QIcon>

#include <string_view>

namespace carrowen {

// The tray's icons: the desktop's icon theme first (where the installed icons live, and
// where a theme may restyle them), the application's own copies otherwise.
namespace TrayIcons {

QIcon named(std::string_view name);
QIcon forPhase(ModelPhase::Kind phase);
// The application's own icon, for windows and notifications.
QIcon application();

} // namespace TrayIcons

} // namespace carrowen

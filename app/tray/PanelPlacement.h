// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace carrowen {

// Where the panel opens: centred under the tray icon (above it when the icon sits in the
// lower half of the screen); at the pointer when the tray tells nothing of the icon's place,
// as most StatusNotifier hosts do; always wholly inside the screen's free area.
namespace PanelPlacement {

QPoint place(QSize panel, QRect icon, QPoint pointer, QRect screen);

} // namespace PanelPlacement

} // namespace carrowen

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/PanelPlacement.h"

#include <algorithm>

namespace carrowen {

QPoint PanelPlacement::place(QSize panel, QRect icon, QPoint pointer, QRect screen) {
    const QRect anchor = icon.isValid() && !icon.isEmpty() ? icon : QRect(pointer, QSize(1, 1));
    int x = anchor.center().x() - panel.width() / 2;
    int y = anchor.center().y() < screen.center().y() ? anchor.bottom() + 1
                                                      : anchor.top() - panel.height();
    // Kept on screen; a panel larger than the screen keeps its top left corner visible.
    x = std::max(screen.left(), std::min(x, screen.right() + 1 - panel.width()));
    y = std::max(screen.top(), std::min(y, screen.bottom() + 1 - panel.height()));
    return {x, y};
}

} // namespace carrowen

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/TrayIcons.h"

#include "app/tray/TrayStatus.h"

#include <QFile>

namespace carrowen {

namespace {

// Tries the desktop's icon theme, then the same name as an SVG in the application's resources, and
// gives a null icon if neither exists.
QIcon themedOrBundled(const QString& name) {
    QIcon icon = QIcon::fromTheme(name);
    if (!icon.isNull()) {
        return icon;
    }
    const QString bundled = ":/icons/" + name + ".svg";
    return QFile::exists(bundled) ? QIcon(bundled) : QIcon();
}

} // namespace

// If the phase's name yields nothing, the fallback name is looked up the same way; the result can
// still be null when that fails too.
QIcon TrayIcons::named(std::string_view name) {
    QIcon icon = themedOrBundled(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
    if (icon.isNull()) {
        const auto fallback = TrayStatus::fallbackIconName;
        icon =
            themedOrBundled(QString::fromUtf8(fallback.data(), static_cast<int>(fallback.size())));
    }
    return icon;
}

QIcon TrayIcons::forPhase(ModelPhase::Kind phase) {
    return named(TrayStatus::iconName(phase));
}

QIcon TrayIcons::application() {
    return themedOrBundled("com.quillmere.carrowen");
}

} // namespace carrowen

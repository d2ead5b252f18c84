// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/actions/CarrowenAction.h"

#include <memory>
#include <string_view>

namespace carrowen {

class PreferencesStore;

// The record of the last requested action, kept for other programs of the desktop (a panel
// applet, a widget) in a preferences domain of its own, apart from the application's
// settings. This program only writes it.
namespace WidgetSnapshot {

inline constexpr std::string_view suiteDomain = "group.com.quillmere.carrowen";
inline constexpr std::string_view pendingActionKey = "widget.pendingAction";

// The shared domain in the user's configuration folder; nothing when it cannot be opened.
std::shared_ptr<PreferencesStore> openSuite();

// Writes the action's raw value under "widget.pendingAction". Without a suite, or when the
// write fails, nothing happens and nothing is reported.
void requestAction(CarrowenAction action, PreferencesStore* suite);

} // namespace WidgetSnapshot

} // namespace carrowen

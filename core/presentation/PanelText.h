// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/CarrowenError.h"
#include "core/records/RepeaterStatus.h"
#include "core/records/RouterSnapshot.h"

#include <optional>
#include <string>

namespace carrowen {

// The texts the panel (and the command line) shows for the router's state and for a failed
// handoff, in the current language. They take plain values so that whoever holds the state
// (the application model, a command) picks the case and passes what it needs.
namespace PanelText {

// The status line of the router, one function per state the router can be known in.
// An error state shows its own text unchanged.
std::string line(const RepeaterStatus& status);
std::string notConfiguredLine();
std::string checkingLine(); // for an unknown state as well
// The router answers only on its own Wi-Fi; when it was last seen online on a network,
// the line says where and how long ago, measured from `now`.
std::string unreachableLine(const std::optional<RouterSnapshot>& lastRouter, Date now);

// The short title over a failed handoff.
std::string failureTitle(const CarrowenError& error);
// The title of a hotel network that asks for a sign-in.
std::string signInTitle();

// The label of the button beside a failure; nothing when no button is offered.
std::optional<std::string> recoveryLabel(CarrowenError::Recovery recovery);

} // namespace PanelText

} // namespace carrowen

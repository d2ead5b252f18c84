// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <string>

namespace carrowen {

// The four coarse stages of the progress indicator, ordered as they happen.
enum class HandoffStage : int { network = 0, routerWiFi = 1, sending = 2, online = 3 };

namespace HandoffStages {
inline constexpr std::array<HandoffStage, 4> allCases{
    HandoffStage::network, HandoffStage::routerWiFi, HandoffStage::sending, HandoffStage::online};
// The stage's label in the checklist, in the current language.
std::string title(HandoffStage stage);
// The stage's name while it runs, in the current language.
std::string progressTitle(HandoffStage stage);
} // namespace HandoffStages

} // namespace carrowen

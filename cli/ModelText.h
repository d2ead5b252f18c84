// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace carrowen {
class CarrowenModel;
struct HandoffStep;
struct CurrentNetwork;
} // namespace carrowen

namespace carrowen::cli {

// The lines the panel shows, for commands that print the model's state.
namespace ModelText {
// The router's status line.
std::string statusLine(const CarrowenModel& model);
// This computer's Wi-Fi: name, security, band and signal.
std::string networkLine(const CurrentNetwork& network);
// The router's VPN, or why it cannot be read.
std::string vpnLine(const CarrowenModel& model);
// The handoff's progress: "Step n of 4", the stage and the step's sentence.
std::string progressLine(const HandoffStep& step);
} // namespace ModelText

} // namespace carrowen::cli

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/ModelState.h"

#include <string>

namespace carrowen {

// The panel's texts that depend on the model, in the current language. Plain C++, so that
// both languages are checked without a window.
namespace PanelTexts {

// The router's status line, from its state; `now` dates the last snapshot.
std::string statusLine(const ModelState& state, Date now);
// "«Hotel» · Protected · 5 GHz · -61 dBm"; why no network is known; or that there is none.
std::string networkLine(const ModelState& state);
// "Step 2 of 4" for the running step.
std::string progress(const HandoffStep& step);
// The VPN plate's state: "Off", "Connecting…" or the tunnel that is on; an issue's text
// when the router gives no status.
std::string vpnState(const ModelState& state);

} // namespace PanelTexts

} // namespace carrowen

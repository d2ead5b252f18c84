// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/internet/InternetCheck.h"

#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

// Whether the internet is reachable or held behind a captive sign-in page: one plain-HTTP
// request for a detection page whose genuine answer is known, with redirects refused, so
// that a portal's answer reaches interpret unchanged.
namespace InternetProbe {
// A captive-portal detection page: plain HTTP, genuine answer 200 with
// "<BODY>Success</BODY>" in the body.
inline constexpr std::string_view url = "http://captive.apple.com/hotspot-detect.html";
// A plain-HTTP page that never redirects to HTTPS: opened when a portal intercepts but
// named no sign-in page, so that it gets an unencrypted request it can redirect.
inline constexpr std::string_view fallbackLoginURL = "http://neverssl.com/";

// One GET of `url`, bounded by timeout + 1 seconds. Never throws: no answer at all is
// offline; a cancelled operation gives offline at once.
InternetCheck check(double timeout);
// The same against another detection page (a local server in tests).
InternetCheck check(double timeout, const std::string& probeURL);

// Classifies one HTTP answer. Any answer proves a network path, so this never gives
// offline: anything but the genuine page means something in between rewrites the traffic.
InternetCheck interpret(int status, const std::optional<std::string>& location,
                        std::string_view body);
} // namespace InternetProbe

} // namespace carrowen

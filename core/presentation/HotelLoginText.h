// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace carrowen {

// The explanation beside the hotel sign-in button, in the current language.
namespace HotelLoginText {

// "Here a sign-in lasts about 2 hours." for a sign-in that lasts that many seconds.
std::string lasts(double seconds);

// The explanation, followed by how long a sign-in lasts when the hotel network's record has
// learnt it (`length`, in seconds).
std::string info(std::optional<double> length);

} // namespace HotelLoginText

} // namespace carrowen

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/RouterSnapshot.h"

#include <string>

namespace carrowen {

// How long ago (or how far ahead) a date lies, as a short phrase in the current language:
// "2 days ago" / "2 giorni fa", "in 3 hours" / "tra 3 ore". The largest whole unit counts
// (seconds, minutes, hours, days, weeks, months of 30 days, years of 365 days), truncated.
namespace RelativeDate {

std::string phrase(Date date, Date now);

} // namespace RelativeDate

} // namespace carrowen

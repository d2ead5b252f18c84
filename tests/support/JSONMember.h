// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/JSONValue.h"

#include <string>
#include <string_view>

namespace carrowen::testing {

// The member at a dotted path ("handoff.outcome", "savedNetworks.0.ssid") of a JSON document read
// from `text`, as its JSON text ("\"succeeded\"", "true", "9"); "(missing)" when the path leads
// nowhere,
// "(not JSON)" when the text is no document. Comparing texts shows the whole value in a
// failure message.
std::string jsonMember(const std::string& text, std::string_view path);
// The same for a document already read.
std::string jsonMember(const JSONValue& document, std::string_view path);

} // namespace carrowen::testing

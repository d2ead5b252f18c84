// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/JSONValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

// Texts that need not be UTF-8 (network names are any bytes) inside stored JSON documents.
// The member `key` always holds the text, each stray byte shown as U+FFFD, so that a reader
// that knows only that member still reads a name; when the text is not UTF-8, the member
// `key` + "Base64" holds its exact bytes as well.
namespace JSONBytes {

void put(JSONValue::Object& object, const std::string& key, std::string_view text);
// The exact bytes under `key`: from the Base64 member when it is present and decodes,
// otherwise the text of `key`; nothing when `key` is missing or not text.
std::optional<std::string> get(const JSONValue& object, std::string_view key);

} // namespace JSONBytes

} // namespace carrowen

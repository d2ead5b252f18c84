// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The JSON reader: any bytes either parse or throw JSONParseError; what parses is written
// back and read again unchanged.

#include "core/codec/JSONValue.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>
#include <string_view>

using namespace carrowen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    JSONValue value;
    try {
        value = JSONValue::parse(text);
    } catch (const JSONParseError&) {
        return 0;
    }
    (void)value.asInt();
    (void)value.asString();
    (void)value.asBool();
    const std::string written = value.serialized();
    FUZZ_CHECK(JSONValue::parse(written) == value);
    return 0;
}

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The Wi-Fi QR code reader: a code or ParseError, and a code always has a name.

#include "core/credentials/WiFiQRCode.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>
#include <string_view>

using namespace carrowen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const WiFiQRCode code = WiFiQRCode::parse(text);
        FUZZ_CHECK(!code.ssid.empty());
        FUZZ_CHECK(!code.password || !code.password->empty());
    } catch (const WiFiQRCode::ParseError& error) {
        (void)error.message();
    }
    return 0;
}

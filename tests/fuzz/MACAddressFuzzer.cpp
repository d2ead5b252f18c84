// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// MAC address normalisation: nothing, or the canonical form, which reads back as itself.

#include "core/credentials/MACAddress.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>
#include <string_view>

using namespace carrowen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto address = MACAddress::normalize(text);
    if (address) {
        FUZZ_CHECK(address->size() == 17);
        FUZZ_CHECK(address->find_first_not_of("0123456789ABCDEF:") == std::string::npos);
        FUZZ_CHECK(MACAddress::normalize(*address) == address);
    }
    return 0;
}

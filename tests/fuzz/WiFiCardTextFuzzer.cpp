// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The Wi-Fi card text reader. The input holds the recognised lines, one per line; after a
// 0x1E byte come the names of the networks in range, one per line, each cut to the 32 bytes
// a network name can have.

#include "core/credentials/WiFiCardText.h"
#include "tests/fuzz/FuzzCheck.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace carrowen;

namespace {

std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(text.find('\x1e'), text.size());
    const auto lines = linesOf(text.substr(0, split));
    auto nearby = linesOf(text.substr(std::min(split + 1, text.size())));
    for (auto& name : nearby) {
        name.resize(std::min<std::size_t>(name.size(), 32));
    }
    const auto result = WiFiCardText::parse(lines, nearby);
    const auto code = result.code();
    FUZZ_CHECK(code.has_value() == result.ssid.has_value());
    return 0;
}

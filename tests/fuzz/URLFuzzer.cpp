// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// URL parsing: nothing, or a URL whose parts and derived URLs can all be asked for.

#include "core/codec/URL.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>
#include <string>

using namespace carrowen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto url = URL::parse(text);
    if (!url) {
        return 0;
    }
    (void)url->scheme();
    (void)url->host();
    (void)url->port();
    (void)url->path();
    (void)url->withPath("/rpc");
    (void)url->appendingPath("cgi-bin/luci/");
    // What it wrote reads back as the same URL.
    const auto again = URL::parse(url->absoluteString());
    FUZZ_CHECK(again && *again == *url);
    return 0;
}

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The preferences file loader: any file content reads as the values it holds or, kept
// aside, as nothing; reading never throws or crashes.

#include "core/settings/FilePreferences.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace carrowen;
namespace fs = std::filesystem;

namespace {

// One directory for the whole run, in memory when the system offers it.
const fs::path& directory() {
    static const fs::path path = [] {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "carrowen-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(directory(), ignored);
        });
        return fs::path(pattern);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& home = directory();
    for (const auto& entry : fs::directory_iterator(home)) {
        fs::remove(entry.path());
    }
    {
        std::ofstream out(home / "fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    FilePreferences store(home, "fuzz");
    const auto keys = store.keys();
    for (const auto& key : keys) {
        FUZZ_CHECK(store.value(key).has_value());
    }
    // A file read as empty was either empty of values or kept aside, never left in place
    // to be overwritten.
    FUZZ_CHECK(!keys.empty() || !fs::exists(home / "fuzz.json") ||
               FilePreferences(home, "fuzz").keys().empty());
    return 0;
}

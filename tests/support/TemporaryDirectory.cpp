// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/TemporaryDirectory.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace carrowen::testing {

// mkdtemp replaces the XXXXXX in place and creates the directory; on failure the constructor
// throws, so no object exists with an unset path.
TemporaryDirectory::TemporaryDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "carrowen-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

// Errors are swallowed so the destructor never throws, even if the directory is already gone.
TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// An existing file of that name is overwritten; binary mode keeps "\n" as written, and the stream
// closes at the end of the statement, so the file is complete once the path is returned.
std::filesystem::path TemporaryDirectory::write(const std::string& name,
                                                const std::string& text) const {
    const auto file = path_ / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

} // namespace carrowen::testing

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

// The published Unix crypt schemes (MD5-crypt, SHA-crypt 256/512) and hex digests, on
// OpenSSL's digests. Pure functions; the only failure is CancellationError when the
// running operation is cancelled during a long SHA-crypt (checked every few thousand
// rounds, since the rounds come from the router and may be up to 999,999,999). A crypto
// library that refuses one of the three digests (a FIPS-only configuration refusing MD5)
// makes them throw std::runtime_error rather than return a wrong string.
namespace UnixCrypt {

enum class Algorithm { md5 = 1, sha256 = 5, sha512 = 6 };

// Exactly 1, 5 and 6; nothing for every other number.
std::optional<Algorithm> algorithmFromRawValue(long long raw);

// The complete crypt string of the password with the salt (which may carry the scheme's
// own prefix and, for SHA, a "rounds=N$" part).
std::string hash(std::string_view password, std::string_view salt, Algorithm algorithm);
std::string md5Crypt(std::string_view password, std::string_view salt);
std::string shaCrypt(std::string_view password, std::string_view salt, bool sha512);

// How shaCrypt reads its salt text: the scheme's prefix dropped, then an optional
// "rounds=N$" (N an optionally signed decimal integer; one too large for any integer
// saturates, as the C library's strtoul does in the published implementation) clamped to
// 1000..999,999,999, then the salt up to its first "$", at most 16 bytes.
struct ShaSetting {
    long long rounds = 5000;
    bool roundsGiven = false;
    std::string_view salt;
};
ShaSetting shaSetting(std::string_view salt, bool sha512);

// Lower-case hex digest of the text's bytes for "md5", "sha256", "sha512" (any case);
// nothing for any other method.
std::optional<std::string> hexDigest(std::string_view text, std::string_view method);

} // namespace UnixCrypt

} // namespace carrowen

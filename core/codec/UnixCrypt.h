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

// Lower-case hex digest of the text's bytes for "md5", "sha256", "sha512" (any case);
// nothing for any other method.
std::optional<std::string> hexDigest(std::string_view text, std::string_view method);

} // namespace UnixCrypt

} // namespace carrowen

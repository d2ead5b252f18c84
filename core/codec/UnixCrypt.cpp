// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/UnixCrypt.h"

#include "core/concurrency/Cancellation.h"

// The direct digest functions are deprecated in OpenSSL 3 but kept through its 3.x series;
// see Hasher for why the rounds use them.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

namespace carrowen {

namespace {

// What one round of the MD5 and SHA crypt loops hashes, written into `input`: the password
// on odd rounds and the digest on even ones, the salt unless the round is a multiple of 3,
// the password unless it is a multiple of 7, then the digest on odd rounds and the password
// on even ones. Returns the length written; `input` holds 2 password + salt + digest bytes.
std::size_t roundInput(unsigned char* input, long long round,
                       std::span<const unsigned char> password, std::span<const unsigned char> salt,
                       std::span<const unsigned char> digest) {
    unsigned char* at = input;
    auto put = [&at](std::span<const unsigned char> bytes) {
        if (!bytes.empty()) {
            std::memcpy(at, bytes.data(), bytes.size());
            at += bytes.size();
        }
    };
    const bool odd = (round & 1) != 0;
    put(odd ? password : digest);
    if (round % 3 != 0) {
        put(salt);
    }
    if (round % 7 != 0) {
        put(password);
    }
    put(odd ? digest : password);
    return static_cast<std::size_t>(at - input);
}

constexpr std::string_view cryptAlphabet =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

constexpr std::string_view roundsPrefix = "rounds=";
constexpr long long minimumRounds = 1000;
constexpr long long maximumRounds = 999'999'999;
// A cancelled login must not keep a core busy for minutes when the router announces a
// huge iteration count; looking at the token this often costs nothing measurable.
constexpr long long roundsBetweenCancellationChecks = 4096;

enum class DigestKind { md5, sha256, sha512 };

// The digests are looked up in the provider once per process; every computation then only
// initialises a context against the already resolved implementation.
class FetchedDigests {
public:
    FetchedDigests()
        : md5_(EVP_MD_fetch(nullptr, "MD5", nullptr)),
          sha256_(EVP_MD_fetch(nullptr, "SHA256", nullptr)),
          sha512_(EVP_MD_fetch(nullptr, "SHA512", nullptr)) {}
    ~FetchedDigests() {
        EVP_MD_free(md5_);
        EVP_MD_free(sha256_);
        EVP_MD_free(sha512_);
    }
    FetchedDigests(const FetchedDigests&) = delete;
    FetchedDigests& operator=(const FetchedDigests&) = delete;

    const EVP_MD* get(DigestKind kind) const {
        const EVP_MD* md = kind == DigestKind::md5      ? md5_
                           : kind == DigestKind::sha256 ? sha256_
                                                        : sha512_;
        if (md == nullptr) {
            throw std::runtime_error("digest unavailable in the crypto library");
        }
        return md;
    }

private:
    EVP_MD* md5_;
    EVP_MD* sha256_;
    EVP_MD* sha512_;
};

const EVP_MD* fetchedDigest(DigestKind kind) {
    static const FetchedDigests digests;
    return digests.get(kind);
}

// One digest context reused for every digest of a computation. The rounds run on the
// library's direct digest functions: through OpenSSL 3.0's EVP layer every restart frees
// and allocates the provider's context, which costs as much as an MD5 block. The provider
// is still asked for the digest first, so that a configuration refusing it (MD5 under
// FIPS) refuses it here too.
class Hasher {
public:
    static constexpr std::size_t maxSize = 64;

    explicit Hasher(DigestKind kind) : kind_(kind) {
        const EVP_MD* md = fetchedDigest(kind);
        size_ = static_cast<std::size_t>(EVP_MD_get_size(md));
    }

    std::size_t size() const { return size_; }

    void begin() {
        switch (kind_) {
        case DigestKind::md5:
            check(MD5_Init(&context_.md5));
            return;
        case DigestKind::sha256:
            check(SHA256_Init(&context_.sha256));
            return;
        case DigestKind::sha512:
            check(SHA512_Init(&context_.sha512));
            return;
        }
    }
    void add(const void* data, std::size_t length) {
        if (length == 0) {
            return;
        }
        switch (kind_) {
        case DigestKind::md5:
            check(MD5_Update(&context_.md5, data, length));
            return;
        case DigestKind::sha256:
            check(SHA256_Update(&context_.sha256, data, length));
            return;
        case DigestKind::sha512:
            check(SHA512_Update(&context_.sha512, data, length));
            return;
        }
    }
    void add(std::string_view bytes) { add(bytes.data(), bytes.size()); }
    void finish(unsigned char* out) {
        switch (kind_) {
        case DigestKind::md5:
            check(MD5_Final(out, &context_.md5));
            return;
        case DigestKind::sha256:
            check(SHA256_Final(out, &context_.sha256));
            return;
        case DigestKind::sha512:
            check(SHA512_Final(out, &context_.sha512));
            return;
        }
    }

private:
    static void check(int ok) {
        if (ok != 1) {
            throw std::runtime_error("digest computation failed");
        }
    }

    union Context {
        MD5_CTX md5;
        SHA256_CTX sha256;
        SHA512_CTX sha512;
    };

    DigestKind kind_;
    std::size_t size_ = 0;
    Context context_{};
};

// Appends `count` crypt-alphabet characters for the 24-bit value, lowest six bits first.
void appendBase64(std::string& out, unsigned high, unsigned middle, unsigned low, int count) {
    unsigned value = (high << 16) | (middle << 8) | low;
    for (int i = 0; i < count; ++i) {
        out.push_back(cryptAlphabet[value & 0x3f]);
        value >>= 6;
    }
}

struct Triple {
    std::uint8_t high, middle, low;
};

constexpr std::array<Triple, 5> md5Groups{
    {{0, 6, 12}, {1, 7, 13}, {2, 8, 14}, {3, 9, 15}, {4, 10, 5}}};

constexpr std::array<Triple, 10> sha256Groups{{{0, 10, 20},
                                               {21, 1, 11},
                                               {12, 22, 2},
                                               {3, 13, 23},
                                               {24, 4, 14},
                                               {15, 25, 5},
                                               {6, 16, 26},
                                               {27, 7, 17},
                                               {18, 28, 8},
                                               {9, 19, 29}}};

constexpr std::array<Triple, 21> sha512Groups{
    {{0, 21, 42},  {22, 43, 1},  {44, 2, 23},  {3, 24, 45},  {25, 46, 4},  {47, 5, 26},
     {6, 27, 48},  {28, 49, 7},  {50, 8, 29},  {9, 30, 51},  {31, 52, 10}, {53, 11, 32},
     {12, 33, 54}, {34, 55, 13}, {56, 14, 35}, {15, 36, 57}, {37, 58, 16}, {59, 17, 38},
     {18, 39, 60}, {40, 61, 19}, {62, 20, 41}}};

template <std::size_t N>
void appendGroups(std::string& out, const unsigned char* digest,
                  const std::array<Triple, N>& groups) {
    for (const auto& group : groups) {
        appendBase64(out, digest[group.high], digest[group.middle], digest[group.low], 4);
    }
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The salt up to its first "$", limited to `maxBytes`.
std::string_view cutSalt(std::string_view salt, std::size_t maxBytes) {
    salt = salt.substr(0, salt.find('$'));
    return salt.substr(0, maxBytes);
}

// A decimal integer with an optional sign and nothing else; a number beyond the range of
// long long saturates to its nearest end.
std::optional<long long> parseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    unsigned long long magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    constexpr auto maxPositive = static_cast<unsigned long long>(INT64_MAX);
    if (error == std::errc::result_out_of_range || magnitude > maxPositive) {
        return negative ? INT64_MIN : INT64_MAX;
    }
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
}

} // namespace

std::optional<UnixCrypt::Algorithm> UnixCrypt::algorithmFromRawValue(long long raw) {
    switch (raw) {
    case 1:
        return Algorithm::md5;
    case 5:
        return Algorithm::sha256;
    case 6:
        return Algorithm::sha512;
    default:
        return std::nullopt;
    }
}

std::string UnixCrypt::hash(std::string_view password, std::string_view salt, Algorithm algorithm) {
    switch (algorithm) {
    case Algorithm::md5:
        return md5Crypt(password, salt);
    case Algorithm::sha256:
        return shaCrypt(password, salt, false);
    case Algorithm::sha512:
        return shaCrypt(password, salt, true);
    }
    return {};
}

std::string UnixCrypt::md5Crypt(std::string_view password, std::string_view saltText) {
    constexpr std::string_view magic = "$1$";
    if (startsWith(saltText, magic)) {
        saltText.remove_prefix(magic.size());
    }
    const std::string_view salt = cutSalt(saltText, 8);

    Hasher md5(DigestKind::md5);
    constexpr std::size_t size = 16;
    unsigned char alternate[size];
    md5.begin();
    md5.add(password);
    md5.add(salt);
    md5.add(password);
    md5.finish(alternate);

    unsigned char digest[size];
    md5.begin();
    md5.add(password);
    md5.add(magic);
    md5.add(salt);
    for (std::size_t left = password.size(); left > 0; left -= std::min(left, size)) {
        md5.add(alternate, std::min(left, size));
    }
    const unsigned char zero = 0;
    for (std::size_t bits = password.size(); bits != 0; bits >>= 1) {
        if (bits & 1) {
            md5.add(&zero, 1);
        } else {
            md5.add(password.data(), 1);
        }
    }
    md5.finish(digest);

    // Each round hashes at most password + salt + password + digest; building that in one
    // buffer turns three or four digest updates per round into one.
    std::vector<unsigned char> input(2 * password.size() + salt.size() + size);
    const auto* passwordBytes = reinterpret_cast<const unsigned char*>(password.data());
    const auto* saltBytes = reinterpret_cast<const unsigned char*>(salt.data());
    for (int round = 0; round < 1000; ++round) {
        const std::size_t length = roundInput(input.data(), round, {passwordBytes, password.size()},
                                              {saltBytes, salt.size()}, {digest, size});
        md5.begin();
        md5.add(input.data(), length);
        md5.finish(digest);
    }

    std::string out;
    out.reserve(magic.size() + salt.size() + 1 + 22);
    out.append(magic).append(salt).push_back('$');
    appendGroups(out, digest, md5Groups);
    appendBase64(out, 0, 0, digest[11], 2);
    return out;
}

std::string UnixCrypt::shaCrypt(std::string_view password, std::string_view saltText, bool sha512) {
    const std::string_view magic = sha512 ? "$6$" : "$5$";
    const ShaSetting setting = shaSetting(saltText, sha512);
    const long long rounds = setting.rounds;
    const std::string_view salt = setting.salt;

    Hasher sha(sha512 ? DigestKind::sha512 : DigestKind::sha256);
    const std::size_t size = sha.size();
    unsigned char alternate[Hasher::maxSize];
    sha.begin();
    sha.add(password);
    sha.add(salt);
    sha.add(password);
    sha.finish(alternate);

    unsigned char digest[Hasher::maxSize];
    sha.begin();
    sha.add(password);
    sha.add(salt);
    for (std::size_t left = password.size(); left > 0; left -= std::min(left, size)) {
        sha.add(alternate, std::min(left, size));
    }
    for (std::size_t bits = password.size(); bits != 0; bits >>= 1) {
        if (bits & 1) {
            sha.add(alternate, size);
        } else {
            sha.add(password);
        }
    }
    sha.finish(digest);

    // The P and S sequences: the password's and the salt's stand-ins in every round.
    unsigned char sequenceDigest[Hasher::maxSize];
    sha.begin();
    for (std::size_t i = 0; i < password.size(); ++i) {
        sha.add(password);
    }
    sha.finish(sequenceDigest);
    std::vector<unsigned char> pSequence(password.size());
    for (std::size_t i = 0; i < pSequence.size(); ++i) {
        pSequence[i] = sequenceDigest[i % size];
    }

    sha.begin();
    for (unsigned i = 0; i < 16u + digest[0]; ++i) {
        sha.add(salt);
    }
    sha.finish(sequenceDigest);
    // The salt is at most 16 bytes, never longer than one digest.
    const unsigned char* sSequence = sequenceDigest;

    // Each round hashes at most P + S + P + digest; building that in one buffer turns
    // three or four digest updates per round into one.
    std::vector<unsigned char> input(2 * password.size() + salt.size() + size);
    for (long long round = 0; round < rounds; ++round) {
        if (round % roundsBetweenCancellationChecks == 0) {
            Cancellation::checkCancelled();
        }
        const std::size_t length =
            roundInput(input.data(), round, pSequence, {sSequence, salt.size()}, {digest, size});
        sha.begin();
        sha.add(input.data(), length);
        sha.finish(digest);
    }

    std::string out;
    out.reserve(3 + 32 + salt.size() + 1 + 86);
    out.append(magic);
    if (setting.roundsGiven) {
        out.append(roundsPrefix).append(std::to_string(rounds)).push_back('$');
    }
    out.append(salt).push_back('$');
    if (sha512) {
        appendGroups(out, digest, sha512Groups);
        appendBase64(out, 0, 0, digest[63], 2);
    } else {
        appendGroups(out, digest, sha256Groups);
        appendBase64(out, 0, digest[31], digest[30], 3);
    }
    return out;
}

UnixCrypt::ShaSetting UnixCrypt::shaSetting(std::string_view saltText, bool sha512) {
    const std::string_view magic = sha512 ? "$6$" : "$5$";
    if (startsWith(saltText, magic)) {
        saltText.remove_prefix(magic.size());
    }
    ShaSetting setting;
    if (startsWith(saltText, roundsPrefix)) {
        const std::string_view afterPrefix = saltText.substr(roundsPrefix.size());
        const std::size_t dollar = afterPrefix.find('$');
        if (dollar != std::string_view::npos) {
            if (auto parsed = parseInteger(afterPrefix.substr(0, dollar))) {
                setting.rounds = std::clamp(*parsed, minimumRounds, maximumRounds);
                setting.roundsGiven = true;
                saltText = afterPrefix.substr(dollar + 1);
            }
        }
    }
    setting.salt = cutSalt(saltText, 16);
    return setting;
}

std::optional<std::string> UnixCrypt::hexDigest(std::string_view text, std::string_view method) {
    std::string lowered(method);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    DigestKind kind;
    if (lowered == "md5") {
        kind = DigestKind::md5;
    } else if (lowered == "sha256") {
        kind = DigestKind::sha256;
    } else if (lowered == "sha512") {
        kind = DigestKind::sha512;
    } else {
        return std::nullopt;
    }
    Hasher hasher(kind);
    unsigned char digest[Hasher::maxSize];
    hasher.begin();
    hasher.add(text);
    hasher.finish(digest);

    constexpr std::string_view hexDigits = "0123456789abcdef";
    std::string out;
    out.reserve(2 * hasher.size());
    for (std::size_t i = 0; i < hasher.size(); ++i) {
        out.push_back(hexDigits[digest[i] >> 4]);
        out.push_back(hexDigits[digest[i] & 0x0f]);
    }
    return out;
}

} // namespace carrowen

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/UnixCrypt.h"
#include "core/concurrency/Cancellation.h"

#include <gtest/gtest.h>

#include <crypt.h>

#include <chrono>
#include <future>
#include <memory>
#include <random>
#include <stop_token>
#include <string>
#include <thread>

using namespace carrowen;
using UnixCrypt::Algorithm;

namespace {

// The system's crypt_r on the same password and setting; "" when it refuses the setting.
std::string systemCrypt(const std::string& password, const std::string& setting) {
    // crypt_r keeps all of its working state in this caller-owned crypt_data, so concurrent calls
    // share no static buffer; it is allocated on the heap because the structure is large for a
    // stack frame.
    auto data = std::make_unique<crypt_data>();
    const char* result = crypt_r(password.c_str(), setting.c_str(), data.get());
    // crypt_r signals a setting it rejects either with a null pointer or with a failure token that
    // starts with '*'; both become "", which every caller turns into a failed assertion instead of
    // comparing against it.
    if (result == nullptr || result[0] == '*') {
        return "";
    }
    return result;
}

// The 64 characters crypt uses for salts and for its 6-bit digest digits; one test checks that
// digests use only these, and another draws random salts from them.
constexpr std::string_view alphabet =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// One published case: the setting is passed as the salt argument, and the expected value is the
// complete output string, including the prepared salt.
struct Vector {
    Algorithm algorithm;
    std::string salt;
    std::string password;
    std::string expected;
};

// The vectors published with the SHA-crypt scheme, and published MD5-crypt results.
const Vector publishedVectors[] = {
    {Algorithm::sha256, "$5$saltstring", "Hello world!",
     "$5$saltstring$5B8vYYiY.CVt1RlTTf8KbXBH3hsxY/GNooZaBBGWEc5"},
    {Algorithm::sha256, "$5$rounds=10000$saltstringsaltstring", "Hello world!",
     "$5$rounds=10000$saltstringsaltst$3xv.VbSHBb41AL9AvLeujZkZRBAwqFMz2.opqey6IcA"},
    {Algorithm::sha256, "$5$rounds=5000$toolongsaltstring", "This is just a test",
     "$5$rounds=5000$toolongsaltstrin$Un/5jzAHMgOGZ5.mWJpuVolil07guHPvOW8mGRcvxa5"},
    {Algorithm::sha256, "$5$rounds=1400$anotherlongsaltstring",
     "a very much longer text to encrypt.  This one even stretches over morethan one line.",
     "$5$rounds=1400$anotherlongsalts$Rx.j8H.h8HjEDGomFU8bDkXm3XIUnzyxf12oP84Bnq1"},
    {Algorithm::sha256, "$5$rounds=77777$short",
     "we have a short salt string but not a short password",
     "$5$rounds=77777$short$JiO1O3ZpDAxGJeaDIuqCoEFysAe1mZNJRs3pw0KQRd/"},
    {Algorithm::sha256, "$5$rounds=123456$asaltof16chars..", "a short string",
     "$5$rounds=123456$asaltof16chars..$gP3VQ/6X7UUEW3HkBn2w1/Ptq2jxPyzV/cZKmF/wJvD"},
    {Algorithm::sha256, "$5$rounds=10$roundstoolow", "the minimum number is still observed",
     "$5$rounds=1000$roundstoolow$yfvwcWrQ8l/K0DAWyuPMDNHpIVlTQebY9l/gL972bIC"},
    {Algorithm::sha512, "$6$saltstring", "Hello world!",
     "$6$saltstring$svn8UoSVapNtMuq1ukKS4tPQd8iKwSMHWjl/O817G3uBnIFNjnQJuesI68u4OTLiBFdcbYEdFCoEO"
     "faS35inz1"},
    {Algorithm::sha512, "$6$rounds=10000$saltstringsaltstring", "Hello world!",
     "$6$rounds=10000$saltstringsaltst$OW1/O6BYHV6BcXZu8QVeXbDWra3Oeqh0sbHbbMCVNSnCM/"
     "UrjmM0Dp8vOuZeHBy/YTBmSK6H9qs/y3RnOaw5v."},
    {Algorithm::sha512, "$6$rounds=5000$toolongsaltstring", "This is just a test",
     "$6$rounds=5000$toolongsaltstrin$lQ8jolhgVRVhY4b5pZKaysCLi0QBxGoNeKQzQ3glMhwllF7oGDZxUhx1yxd"
     "Ycz/e1JSbq3y6JMxxl8audkUEm0"},
    {Algorithm::sha512, "$6$rounds=1400$anotherlongsaltstring",
     "a very much longer text to encrypt.  This one even stretches over morethan one line.",
     "$6$rounds=1400$anotherlongsalts$POfYwTEok97VWcjxIiSOjiykti.o/pQs.wPvMxQ6Fm7I6IoYN3CmLs66x9t0"
     "oSwbtEW7o7UmJEiDwGqd8p4ur1"},
    {Algorithm::sha512, "$6$rounds=77777$short",
     "we have a short salt string but not a short password",
     "$6$rounds=77777$short$WuQyW2YR.hBNpjjRhpYD/ifIw05xdfeEyQoMxIXbkvr0gge1a1x3yRULJ5CCaUeOxFmtl"
     "cGZelFl5CxtgfiAc0"},
    {Algorithm::sha512, "$6$rounds=123456$asaltof16chars..", "a short string",
     "$6$rounds=123456$asaltof16chars..$BtCwjqMJGx5hrJhZywWvt0RLE8uZ4oPwcelCjmw2kSYu.Ec6ycULevoBK"
     "25fs2xXgMNrCzIMVcgEJAstJeonj1"},
    {Algorithm::sha512, "$6$rounds=10$roundstoolow", "the minimum number is still observed",
     "$6$rounds=1000$roundstoolow$kUMsbe306n21p9R.FRkW3IGn.S9NPN0x50YhH1xhLsPuWGsUSklZt58jaTfF4ZEQ"
     "pyUNGc0dqbpBYYBaHHrsX."},
    {Algorithm::md5, "$1$saltstring", "Hello world!", "$1$saltstri$YMyguxXMBpd2TEZ.vS/3q1"},
    {Algorithm::md5, "$1$xxxxxxxx", "password", "$1$xxxxxxxx$UYCIxa628.9qXjpQCjM4a."},
    {Algorithm::md5, "$1$dOHYPKoP", "", "$1$dOHYPKoP$tnxS1T8Q6VVn3kpV8cN6o."},
};

// Calls the per-scheme function without going through UnixCrypt::hash, so each vector checks both
// the dispatch and the implementation; the sha512 flag is true only for Algorithm::sha512, so
// sha256 vectors reach shaCrypt with false.
std::string direct(const Vector& vector) {
    if (vector.algorithm == Algorithm::md5) {
        return UnixCrypt::md5Crypt(vector.password, vector.salt);
    }
    return UnixCrypt::shaCrypt(vector.password, vector.salt, vector.algorithm == Algorithm::sha512);
}

} // namespace

// The expected strings themselves show the salt preparation: "toolongsaltstring" comes back cut to
// 16 bytes as "toolongsaltstrin", and rounds=10 comes back as rounds=1000.
TEST(UnixCrypt, ReproducesPublishedVectors) {
    for (const auto& vector : publishedVectors) {
        SCOPED_TRACE(vector.salt);
        EXPECT_EQ(UnixCrypt::hash(vector.password, vector.salt, vector.algorithm), vector.expected);
        EXPECT_EQ(direct(vector), vector.expected);
    }
}

TEST(UnixCrypt, SaltPreparation) {
    const std::string password = "hunter2";
    // expectedStart checks the visible prefix of our output, and equivalentSetting feeds the
    // system crypt to check the whole string, digest included.
    struct Case {
        Algorithm algorithm;
        std::string salt;
        // What the salt must prepare to: the same hash as this setting, which the system's
        // crypt accepts.
        std::string equivalentSetting;
        std::string expectedStart;
    };
    // Worked case: "$5$rounds=+1200$saltsalt$more" for sha256 loses its "$5$" prefix, reads
    // "+1200" as 1200, and ends the salt at the next "$", so it hashes exactly like
    // "$5$rounds=1200$saltsalt".
    const Case cases[] = {
        // MD5: prefix stripped, cut at "$", then at 8 bytes.
        {Algorithm::md5, "$1$abcdefghijk$rest", "$1$abcdefgh", "$1$abcdefgh$"},
        {Algorithm::md5, "abcdefghijk", "$1$abcdefgh", "$1$abcdefgh$"},
        {Algorithm::md5, "ab$cd", "$1$ab", "$1$ab$"},
        // Another scheme's prefix is not stripped: the salt ends at its first "$" (empty).
        {Algorithm::md5, "$5$abc", "$1$", "$1$$"},
        {Algorithm::sha256, "$6$abc", "$5$", "$5$$"},
        // SHA: rounds are clamped and shown once given.
        {Algorithm::sha256, "rounds=10$saltsalt", "$5$rounds=1000$saltsalt",
         "$5$rounds=1000$saltsalt$"},
        {Algorithm::sha512, "$6$rounds=-7$saltsalt", "$6$rounds=1000$saltsalt",
         "$6$rounds=1000$saltsalt$"},
        {Algorithm::sha256, "$5$rounds=+1200$saltsalt$more", "$5$rounds=1200$saltsalt",
         "$5$rounds=1200$saltsalt$"},
        // An explicit default is still shown.
        {Algorithm::sha512, "rounds=5000$abc", "$6$rounds=5000$abc", "$6$rounds=5000$abc$"},
        // SHA salts stop at 16 bytes.
        {Algorithm::sha256, "$5$0123456789abcdefXYZ", "$5$0123456789abcdef",
         "$5$0123456789abcdef$"},
        {Algorithm::sha256, "$5$rounds=1000$0123456789abcdefXYZ", "$5$rounds=1000$0123456789abcdef",
         "$5$rounds=1000$0123456789abcdef$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.salt);
        const std::string ours = UnixCrypt::hash(password, c.salt, c.algorithm);
        EXPECT_EQ(ours.substr(0, c.expectedStart.size()), c.expectedStart);
        const std::string reference = systemCrypt(password, c.equivalentSetting);
        // ASSERT rather than EXPECT: comparing against the empty string returned for a refused
        // setting would say nothing, so the test stops there.
        ASSERT_FALSE(reference.empty()) << c.equivalentSetting;
        EXPECT_EQ(ours, reference);
    }
}

// Settings whose "rounds=" part does not read as a number: the default 5000 iterations, no
// rounds part in the output, and the text itself used as salt up to its first "$".
TEST(UnixCrypt, UnreadableRoundsAreOrdinarySalt) {
    const std::string password = "hunter2";
    struct Case {
        std::string salt;
        std::string preparedSalt;
    };
    const Case cases[] = {
        {"rounds=abc$saltsalt", "rounds=abc"}, {"$5$rounds=$saltsalt", "rounds="},
        {"rounds=12x$saltsalt", "rounds=12x"}, {"rounds=+$saltsalt", "rounds=+"},
        {"rounds=1000", "rounds=1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.salt);
        const std::string ours = UnixCrypt::shaCrypt(password, c.salt, false);
        // Expected shape: "$5$" + prepared salt + "$" + 43 digest characters; 43 is 256 bits at 6
        // bits per character, rounded up. For "rounds=abc" that is a 14-character prefix and 57
        // characters in all.
        EXPECT_EQ(ours.substr(0, 3 + c.preparedSalt.size() + 1), "$5$" + c.preparedSalt + "$");
        EXPECT_EQ(ours.size(), 3 + c.preparedSalt.size() + 1 + 43);
        // Default iterations: the same digest as with rounds=5000 given explicitly in front
        // of the same salt, which only differs by its rounds part.
        const std::string explicitDefault =
            UnixCrypt::shaCrypt(password, "rounds=5000$" + c.preparedSalt, false);
        // Putting "$5$rounds=5000$" in front of the rest of our output matches only if the salt
        // and the digest are both identical, which shows that the unreadable rounds part fell back
        // to 5000 iterations.
        EXPECT_EQ("$5$rounds=5000$" + ours.substr(3), explicitDefault);
    }
}

// A count too large for any integer saturates and is clamped like any large count; the salt
// is what follows its "$". (Computing that many rounds would take minutes, so only the
// reading is checked.)
TEST(UnixCrypt, OverflowingRoundsSaturate) {
    struct Case {
        std::string salt;
        bool sha512;
        long long rounds;
        std::string preparedSalt;
    };
    // The counts saturate and clamp to 999,999,999 at the top and 1000 at the bottom; the last
    // case leaves an empty salt after its "$".
    const Case cases[] = {
        {"rounds=99999999999999999999$saltsalt", false, 999'999'999, "saltsalt"},
        {"$6$rounds=+18446744073709551616$salt$more", true, 999'999'999, "salt"},
        {"$5$rounds=9223372036854775808$0123456789abcdefXYZ", false, 999'999'999,
         "0123456789abcdef"},
        {"rounds=-99999999999999999999$saltsalt", true, 1000, "saltsalt"},
        {"rounds=999999999999999999999999999999999999999999$", false, 999'999'999, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.salt);
        // shaSetting only reads the setting and computes no hash, so a clamped count near a
        // billion can be checked instantly.
        const auto setting = UnixCrypt::shaSetting(c.salt, c.sha512);
        // roundsGiven stays true even when the count was clamped, so the rounds part would still
        // appear in the output.
        EXPECT_TRUE(setting.roundsGiven);
        EXPECT_EQ(setting.rounds, c.rounds);
        EXPECT_EQ(setting.salt, c.preparedSalt);
    }
}

TEST(UnixCrypt, EmptyPasswordAndOutputShape) {
    const std::string md5 = UnixCrypt::md5Crypt("", "$1$salt");
    // 3 for "$1$", 4 for "salt", 1 for "$", and 22 digest characters: 128 bits at 6 bits each,
    // rounded up.
    ASSERT_EQ(md5.size(), 3 + 4 + 1 + 22u);
    EXPECT_EQ(md5.substr(0, 8), "$1$salt$");
    EXPECT_EQ(md5, systemCrypt("", "$1$salt"));
    // Starting the search at 8 skips "$1$salt$", so every digest character must come from the
    // crypt alphabet.
    EXPECT_EQ(md5.find_first_not_of(alphabet, 8), std::string::npos);

    const std::string sha256 = UnixCrypt::shaCrypt("", "salt", false);
    EXPECT_EQ(sha256.size(), 3 + 4 + 1 + 43u);
    EXPECT_EQ(sha256, systemCrypt("", "$5$salt"));
    const std::string sha512 = UnixCrypt::shaCrypt("", "salt", true);
    // 86 digest characters for a 512-bit digest, against 43 for SHA-256.
    EXPECT_EQ(sha512.size(), 3 + 4 + 1 + 86u);
    EXPECT_EQ(sha512, systemCrypt("", "$6$salt"));
}

TEST(UnixCrypt, HexDigest) {
    struct Case {
        std::string text;
        std::string method;
        std::optional<std::string> expected;
    };
    // Method names match without regard to case but otherwise exactly; hyphenated forms,
    // surrounding spaces, unsupported names and the empty name all yield nullopt.
    const Case cases[] = {
        {"abc", "MD5", "900150983cd24fb0d6963f7d28e17f72"},
        {"", "md5", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "sha256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abc", "Sha512",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a"
         "3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        // Bytes above 0x7f and a digest byte below 16 (leading zero kept).
        {"\xc3\xa8", "md5", "0a35e149dbbb2d10d744bf675c7744b1"},
        {"abc", "sha1", std::nullopt},
        {"abc", "sha-256", std::nullopt},
        {"abc", " md5", std::nullopt},
        {"abc", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(UnixCrypt::hexDigest(c.text, c.method), c.expected);
    }
}

TEST(UnixCrypt, AlgorithmFromRawValue) {
    EXPECT_EQ(UnixCrypt::algorithmFromRawValue(1), Algorithm::md5);
    EXPECT_EQ(UnixCrypt::algorithmFromRawValue(5), Algorithm::sha256);
    EXPECT_EQ(UnixCrypt::algorithmFromRawValue(6), Algorithm::sha512);
    // (1LL << 32) + 1 has 1 in its low 32 bits; expecting nullopt shows the raw value is not
    // narrowed to a 32-bit integer before matching.
    for (long long raw : {0LL, 2LL, 3LL, 4LL, 7LL, -1LL, (1LL << 32) + 1}) {
        EXPECT_EQ(UnixCrypt::algorithmFromRawValue(raw), std::nullopt) << raw;
    }
}

// Random passwords (any byte but NUL, which a C string cannot carry) and random salts from
// the crypt alphabet, with and without explicit rounds, against the system's crypt.
TEST(UnixCrypt, AgreesWithSystemCrypt) {
    // A fixed seed makes every run draw the same passwords and settings, so a failing setting can
    // be reproduced.
    std::mt19937 random(20240607);
    // Returns a uniform value from 0 to bound - 1.
    auto below = [&random](int bound) {
        return std::uniform_int_distribution<int>(0, bound - 1)(random);
    };
    for (const Algorithm algorithm : {Algorithm::md5, Algorithm::sha256, Algorithm::sha512}) {
        // The prefix is built from the enumerator's numeric value, the same numbers
        // algorithmFromRawValue accepts.
        const std::string prefix = "$" + std::to_string(static_cast<int>(algorithm)) + "$";
        for (int i = 0; i < 300; ++i) {
            // The first 20 passwords per scheme may reach 199 bytes, longer than a SHA-512 block;
            // the rest stay under 40 bytes to keep the test fast.
            std::string password(static_cast<std::size_t>(below(i < 20 ? 200 : 40)), '\0');
            for (auto& byte : password) {
                // 1 + below(255) lies in 1..255, so NUL never appears.
                byte = static_cast<char>(1 + below(255));
            }
            // Salt lengths run from 1 to 20, beyond both the 8-byte MD5 limit and the 16-byte SHA
            // limit, so truncation is exercised against the system too.
            std::string salt(static_cast<std::size_t>(1 + below(20)), '.');
            for (auto& c : salt) {
                c = alphabet[static_cast<std::size_t>(below(64))];
            }
            std::string setting = prefix;
            // About one SHA setting in three gets an explicit count between 1000 and 2999; MD5
            // settings never take rounds.
            if (algorithm != Algorithm::md5 && below(3) == 0) {
                setting += "rounds=" + std::to_string(1000 + below(2000)) + "$";
            }
            setting += salt;
            SCOPED_TRACE(setting);
            const std::string reference = systemCrypt(password, setting);
            ASSERT_FALSE(reference.empty());
            ASSERT_EQ(UnixCrypt::hash(password, setting, algorithm), reference);
        }
    }
}

TEST(UnixCrypt, HugeRoundCountsCanBeCancelled) {
    std::stop_source stop;
    std::promise<void> started;
    auto startedFuture = started.get_future();
    // The worker installs its cancellation scope before signalling through the promise, so the
    // stop request below cannot arrive before the scope exists. Without cancellation, 999,999,999
    // rounds would run for minutes.
    auto outcome = std::async(std::launch::async, [&stop, &started]() -> std::string {
        CancellationScope scope(stop.get_token());
        started.set_value();
        try {
            UnixCrypt::shaCrypt("password", "$6$rounds=999999999$saltsalt", true);
            return "finished";
        } catch (const CancellationError&) {
            return "cancelled";
        }
    });
    startedFuture.wait();
    // The short pause lets the hash get under way, so the stop lands inside the round loop rather
    // than before it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop.request_stop();
    // Bounded wait: if cancellation were ignored, the future would not be ready and the test would
    // fail here.
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(outcome.get(), "cancelled");

    // Already cancelled: nothing is computed at all.
    std::stop_source cancelled;
    cancelled.request_stop();
    // This scope binds the test's own thread to a token that is already stopped, and it stays in
    // force until the test ends.
    CancellationScope scope(cancelled.get_token());
    EXPECT_THROW(UnixCrypt::hash("password", "$5$rounds=999999999$salt", Algorithm::sha256),
                 CancellationError);
}

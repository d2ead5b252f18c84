// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Our crypt schemes next to the system's libcrypt, on the same passwords and salts at the
// default iteration counts. After the run it prints, per scheme, our median time divided by
// libcrypt's (run with --benchmark_repetitions=N so that medians exist).

#include "core/codec/UnixCrypt.h"

#include <benchmark/benchmark.h>

#include <crypt.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace carrowen;

namespace {

// One benchmark input; both implementations get the same password and setting strings.
struct Input {
    std::string password;
    std::string setting; // prefix and salt, as both sides take it
};

// Fixed seed 7, so every run and both implementations hash the same eight inputs. Passwords use
// printable ASCII from '!' to '~' (33 plus 0 to 93); the salt takes saltLength characters from the
// 64-character alphabet after the prefix.
std::vector<Input> makeInputs(const std::string& prefix, std::size_t saltLength) {
    constexpr std::string_view alphabet =
        "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::mt19937 random(7);
    std::vector<Input> inputs;
    // Router administrator passwords: mostly short, a few long.
    for (std::size_t length : {8, 10, 12, 16, 20, 24, 32, 64}) {
        Input input;
        for (std::size_t i = 0; i < length; ++i) {
            input.password.push_back(static_cast<char>('!' + random() % 94));
        }
        input.setting = prefix;
        for (std::size_t i = 0; i < saltLength; ++i) {
            input.setting.push_back(alphabet[random() % 64]);
        }
        inputs.push_back(std::move(input));
    }
    return inputs;
}

enum class Scheme { md5, sha256, sha512 };

// Built once, on first use, before the timed loop of whichever benchmark asks first.
const std::vector<Input>& inputsFor(Scheme scheme) {
    static const auto md5 = makeInputs("$1$", 8);
    static const auto sha256 = makeInputs("$5$", 16);
    static const auto sha512 = makeInputs("$6$", 16);
    return scheme == Scheme::md5 ? md5 : scheme == Scheme::sha256 ? sha256 : sha512;
}

void ours(benchmark::State& state, Scheme scheme) {
    const auto& inputs = inputsFor(scheme);
    std::size_t next = 0;
    for (auto _ : state) {
        // Iterations cycle through the eight inputs, so iteration 9 takes input 1 (9 % 8).
        const Input& input = inputs[next++ % inputs.size()];
        std::string result;
        switch (scheme) {
        case Scheme::md5:
            result = UnixCrypt::md5Crypt(input.password, input.setting);
            break;
        case Scheme::sha256:
            // false selects SHA-256 and true SHA-512, matching the "$5$" and "$6$" settings.
            result = UnixCrypt::shaCrypt(input.password, input.setting, false);
            break;
        case Scheme::sha512:
            result = UnixCrypt::shaCrypt(input.password, input.setting, true);
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}

void libcrypt(benchmark::State& state, Scheme scheme) {
    const auto& inputs = inputsFor(scheme);
    // One crypt_data serves the whole benchmark, on the heap because the structure is large;
    // crypt_r writes its result into it.
    auto data = std::make_unique<crypt_data>();
    std::size_t next = 0;
    for (auto _ : state) {
        const Input& input = inputs[next++ % inputs.size()];
        const char* result = crypt_r(input.password.c_str(), input.setting.c_str(), data.get());
        // A null result or one starting with '*' is how libcrypt refuses; the benchmark is marked
        // failed and stops, so the reporter skips it and no ratio is printed.
        if (result == nullptr || result[0] == '*') {
            state.SkipWithError("libcrypt refused the setting");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}

// Names become "md5Crypt/ours", "md5Crypt/libcrypt" and so on; the reporter pairs results by these
// names.
const std::pair<const char*, Scheme> schemes[] = {
    {"md5Crypt", Scheme::md5}, {"shaCrypt256", Scheme::sha256}, {"shaCrypt512", Scheme::sha512}};

// Keeps the medians (or, without repetitions, the single measurements) for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Passes the runs on to the console, then files error-free medians under their name; a plain
    // iteration counts only when the run has at most one repetition, so per-repetition results do
    // not overwrite one another.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const std::string name = run.run_name.str();
            if (run.error_occurred) {
                continue;
            }
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[name] = run.GetAdjustedCPUTime();
            } else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
                singles_[name] = run.GetAdjustedCPUTime();
            }
        }
    }

    // Medians are used whenever any exist. Both sides are in microseconds, so 120 µs ours over 100
    // µs libcrypt prints 1.200; a scheme with a missing side or a non-positive libcrypt time is
    // skipped.
    void printRatios() const {
        const auto& times = medians_.empty() ? singles_ : medians_;
        std::printf("\n%s CPU time, ours / libcrypt:\n",
                    medians_.empty() ? "Single-run (no repetitions)" : "Median");
        for (const auto& [scheme, _] : schemes) {
            const auto our = times.find(std::string(scheme) + "/ours");
            const auto theirs = times.find(std::string(scheme) + "/libcrypt");
            if (our == times.end() || theirs == times.end() || theirs->second <= 0) {
                continue;
            }
            std::printf("  %-12s %.3f\n", scheme, our->second / theirs->second);
        }
    }

private:
    std::map<std::string, double> medians_;
    std::map<std::string, double> singles_;
};

} // namespace

// Benchmarks are registered before Initialize parses the flags; unrecognised flags end the program
// with 1 before anything runs.
int main(int argc, char** argv) {
    for (const auto& [name, scheme] : schemes) {
        benchmark::RegisterBenchmark((std::string(name) + "/ours").c_str(), ours, scheme)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string(name) + "/libcrypt").c_str(), libcrypt, scheme)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed after all console output, once every run is in.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

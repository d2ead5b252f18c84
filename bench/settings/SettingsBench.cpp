// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of one write and of one full load of the file-backed settings, as the stored size
// grows. Runs on the temporary directory's disk (TMPDIR), with full fsync durability; set
// TMPDIR=/dev/shm to see the store's own work without the disk's flush time.

#include "core/settings/FilePreferences.h"
#include "core/settings/MemorySecretStore.h"
#include "core/settings/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace carrowen;
namespace fs = std::filesystem;

namespace {

// Gives each benchmark run its own empty directory under the system temporary path and removes it,
// with everything written inside, when the object goes out of scope, so runs never read one
// another's files.
class BenchDirectory {
public:
    BenchDirectory() {
        std::string pattern = (fs::temp_directory_path() / "carrowen-bench-XXXXXX").string();
        // mkdtemp overwrites the trailing XXXXXX of the buffer in place, which is why the pattern
        // is kept in a mutable std::string and passed through data().
        path_ = ::mkdtemp(pattern.data());
    }
    ~BenchDirectory() {
        // The error_code overload of remove_all is used so that a removal that fails inside the
        // destructor is ignored instead of throwing.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Formats n as UUID-shaped text: n = 255 gives "000000FF-0000-4000-8000-0000000000FF". That is 36
// characters plus the terminating NUL, hence the 37-byte buffer.
std::string uuidFor(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", n, n);
    return text;
}

// A domain holding `routers` routers, each with its network lists and snapshot, and
// `hotels` hotel sign-in records, written in one go.
void fill(const fs::path& directory, int routers, int hotels) {
    FilePreferences prefs(directory, "bench");
    // Every key is gathered first and handed to a single setValues call, so the file is written
    // once per fill and not once per key.
    std::vector<std::pair<std::string, std::optional<PreferenceValue>>> values;
    std::vector<StoredRouter> list;
    for (int i = 0; i < routers; ++i) {
        // Ids start at uuidFor(1), so each router gets a distinct id, and its three per-router
        // keys all end in that id.
        const std::string id = uuidFor(i + 1);
        list.push_back(StoredRouter{id, "Router " + std::to_string(i), RouterKind::glinet,
                                    "192.168.8.1", "root", "Travel-" + std::to_string(i)});
        values.emplace_back("router.knownSSIDs." + id,
                            PreferenceValue(std::vector<std::string>{"Hotel", "Office", "Home"}));
        values.emplace_back("router.recentSSIDs." + id,
                            PreferenceValue(std::vector<std::string>{"Hotel", "Office"}));
        values.emplace_back("router.lastSnapshot." + id,
                            PreferenceValue(PreferenceData{
                                RouterSnapshot{"Hotel", true, dateFromReferenceSeconds(7e8)}
                                    .toJSON()
                                    .serialized()}));
    }
    // The router list itself is stored as one encoded blob under routers.list.
    values.emplace_back("routers.list",
                        PreferenceValue(PreferenceData{StoredRouter::encodeList(list)}));
    // With zero routers there is no first entry, so routers.active is written only when the list
    // holds at least one router.
    if (!list.empty()) {
        values.emplace_back("routers.active", PreferenceValue(list.front().id));
    }
    for (int i = 0; i < hotels; ++i) {
        // Each record starts i seconds after the reference time and ends 60 seconds after its
        // start, so no two hotel records are identical.
        const HotelLoginSession record{dateFromReferenceSeconds(7e8 + i),
                                       dateFromReferenceSeconds(7e8 + i + 60), 3600};
        // Keys run from "Hotel network 0" upward. In the shapes with zero hotels no such key
        // exists, so BM_Write adds it on its first write and BM_FullLoad's lookup finds nothing.
        values.emplace_back("hotelLogin:Hotel network " + std::to_string(i),
                            PreferenceValue(PreferenceData{record.toJSON().serialized()}));
    }
    prefs.setValues(std::move(values));
}

struct Shape {
    int routers;
    int hotels;
};

// range(0) is the router count and range(1) the hotel count, in the order that shapes() names
// them.
Shape shape(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

void BM_Write(benchmark::State& state) {
    const Shape s = shape(state);
    BenchDirectory dir;
    fill(dir.path(), s.routers, s.hotels);
    // The store opens the same directory and the same "bench" domain, so it reads the file that
    // fill() wrote.
    SettingsStore store(std::make_shared<FilePreferences>(dir.path(), "bench"),
                        std::make_shared<MemorySecretStore>());
    (void)store.loadSettings();
    // Each iteration stores a start date one second later than the last, so no write repeats the
    // value already stored.
    double at = 8e8;
    for (auto _ : state) {
        at += 1;
        store.setLoginSession(HotelLoginSession{dateFromReferenceSeconds(at), std::nullopt, 3600},
                              "Hotel network 0");
    }
    // Reports the size of the file left by the last write, in KiB, next to the timings.
    state.counters["fileKB"] =
        static_cast<double>(fs::file_size(dir.path() / "bench.json")) / 1024.0;
}

// What the application does at start: a cold parse, then every value it shows.
void BM_FullLoad(benchmark::State& state) {
    const Shape s = shape(state);
    BenchDirectory dir;
    fill(dir.path(), s.routers, s.hotels);
    // Only the secret store is shared. A new FilePreferences and SettingsStore are built in each
    // iteration, so every iteration parses the file from scratch.
    auto secrets = std::make_shared<MemorySecretStore>();
    for (auto _ : state) {
        SettingsStore store(std::make_shared<FilePreferences>(dir.path(), "bench"), secrets);
        benchmark::DoNotOptimize(store.loadSettings());
        benchmark::DoNotOptimize(store.routers());
        benchmark::DoNotOptimize(store.knownSSIDs());
        benchmark::DoNotOptimize(store.recentSSIDs());
        benchmark::DoNotOptimize(store.lastRouter());
        benchmark::DoNotOptimize(store.ignoredSSIDs());
        benchmark::DoNotOptimize(store.autoMode());
        benchmark::DoNotOptimize(store.cloneDeviceMAC());
        benchmark::DoNotOptimize(store.loginSession("Hotel network 0"));
    }
}

// Registers six argument pairs: 10, 100 and 1000 routers with no hotels, then one router with 100,
// 1000 and 10000 hotel records. Each pair is repeated five times, and only the aggregates across
// those repetitions are reported.
void shapes(benchmark::internal::Benchmark* b) {
    for (int routers : {10, 100, 1000}) {
        b->Args({routers, 0});
    }
    for (int hotels : {100, 1000, 10000}) {
        b->Args({1, hotels});
    }
    b->ArgNames({"routers", "hotels"});
    b->Unit(benchmark::kMillisecond);
    b->Repetitions(5);
    b->ReportAggregatesOnly(true);
}

} // namespace

// MinTime(0.3) makes each repetition run for at least 0.3 seconds of iterations.
BENCHMARK(BM_Write)->Apply(shapes)->MinTime(0.3);
BENCHMARK(BM_FullLoad)->Apply(shapes)->MinTime(0.3);

BENCHMARK_MAIN();

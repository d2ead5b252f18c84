// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Whole handoffs against the simulated GL.iNet router on loopback, with real sleeps and a
// short poll interval. The router connects on its Nth status read, so it cannot be done in
// less than (N - 1) poll intervals after the order; whatever the handoff takes beyond that
// is the engine's own overhead (sign-in, saved networks, scan, the order, the first poll's
// wait and every exchange). Reported per handoff:
//   overhead_ms  wall time beyond the router's own (N - 1) intervals
//   CPU          the engine's thread (the client's HTTP work runs on it too)
//   process_cpu_ms  the whole process, simulated router included
#include "core/drivers/glinet/GLiNetClient.h"
#include "core/handoff/Handoff.h"
#include "core/transport/CurlTransport.h"
#include "tools/glinet/GLiNetSimulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

using namespace carrowen;

namespace {
constexpr const char* adminPassword = "bench-admin-pw";
constexpr const char* hotelKey = "bench-hotel-key";

// A computer on the hotel's Wi-Fi, from which the router answers.
class HotelPlatform : public WiFiPlatform {
public:
    std::optional<CurrentNetwork> currentNetwork() override {
        CurrentNetwork network;
        network.ssid = "Hotel Ponte";
        network.security = CurrentNetwork::Security::secured;
        return network;
    }
    std::optional<std::string> knownPassword(const std::string&) override { return hotelKey; }
    void join(const std::string&, const std::optional<std::string>&) override {}
};

double processCPUSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_GLiNetHandoff(benchmark::State& state) {
    const double pollInterval = static_cast<double>(state.range(0)) / 1000.0;
    const int connectsOnRead = static_cast<int>(state.range(1));

    tools::GLiNetSimulator router(adminPassword);
    router.addNetwork({"Hotel Ponte", std::string(hotelKey), -52});
    router.addNetwork({"Piazza Free WiFi", std::nullopt, -70});
    router.setConnectReads(connectsOnRead - 1);
    router.start();

    const RouterSettings settings =
        RouterSettings::make("ID", "Beryl", RouterKind::glinet, router.host(), "root",
                             adminPassword, "Beryl-5G", "router-wifi-pw");
    const Handoff handoff{settings,
                          std::make_shared<HotelPlatform>(),
                          Handoff::Timing{20, pollInterval, 75, 8, 10, 20},
                          [](const RouterSettings& s) -> std::shared_ptr<RouterDriver> {
                              return std::make_shared<GLiNetClient>(
                                  s.host, s.username, s.adminPassword,
                                  std::make_shared<CurlTransport>());
                          },
                          Handoff::defaultSleep,
                          Handoff::defaultClock};
    const HandoffTarget target{"Hotel Ponte", std::string(hotelKey),
                               CurrentNetwork::Security::secured, std::nullopt};

    double wall = 0;
    double processCPU = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const double cpuStarted = processCPUSeconds();
        HandoffResult result = handoff.send(target, [](const HandoffStep&) {});
        processCPU += processCPUSeconds() - cpuStarted;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        benchmark::DoNotOptimize(result);
        if (!result.status.isConnected()) {
            state.SkipWithError("the handoff did not end connected");
            break;
        }
    }
    router.stop();

    const double runs = static_cast<double>(state.iterations());
    const double routerOwn = (connectsOnRead - 1) * pollInterval;
    state.counters["overhead_ms"] = (wall / runs - routerOwn) * 1000.0;
    state.counters["target_ms"] = pollInterval * 1000.0 + 50.0;
    state.counters["process_cpu_ms"] = processCPU / runs * 1000.0;
}
} // namespace

// Poll interval in milliseconds, the status read on which the router is connected.
BENCHMARK(BM_GLiNetHandoff)
    ->Args({50, 3})
    ->Args({50, 10})
    ->Args({100, 5})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

BENCHMARK_MAIN();

// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the host costs the capture of a handoff: reading the current network from a
// NetworkManager client made for it (a cold start, as after launch) and finding the network's
// password, against the mocked NetworkManager and a real keyring daemon on a private bus.

#include "app/platform/NetworkManagerWiFi.h"
#include "app/platform/SecretServiceStore.h"
#include "tests/support/HostPeers.h"
#include "tests/support/MockNetworkManager.h"

#include <benchmark/benchmark.h>
#include <libsecret/secret.h>

#include <optional>

using namespace carrowen;
using carrowen::testing::HostPeers;
using Mock = carrowen::testing::MockNetworkManager;

namespace {

// The laptop on "Hotel" (NetworkManager keeps its password) with "Home" saved too, whose
// password the user's agent keeps in the keyring.
void buildScene() {
    Mock::reset();
    Mock::addWiFi();
    const auto hotel = Mock::addNetwork("hotel", "Hotel", 5180, 70, Mock::privacy, Mock::wpa2PSK);
    Mock::associate(hotel, Mock::addProfile("Hotel", "wpa-psk", "room-42"));
    const auto home = Mock::addProfile("Home", "wpa-psk", "", 1);
    GVariant* settings = Mock::settings(home);
    GVariant* connection = g_variant_lookup_value(settings, "connection", G_VARIANT_TYPE_VARDICT);
    const char* uuid = nullptr;
    g_variant_lookup(connection, "uuid", "&s", &uuid);
    SecretSchema schema{};
    schema.name = "org.freedesktop.NetworkManager.Connection";
    schema.attributes[0] = {"connection-uuid", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"setting-name", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[2] = {"setting-key", SECRET_SCHEMA_ATTRIBUTE_STRING};
    secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, "Home", "home-secret", nullptr,
                               nullptr, "connection-uuid", uuid, "setting-name",
                               "802-11-wireless-security", "setting-key", "psk", nullptr);
    g_variant_unref(connection);
    g_variant_unref(settings);
}

void BM_ColdCurrentNetworkAndPassword(benchmark::State& state) {
    std::optional<NetworkManagerWiFi> wifi;
    for (auto _ : state) {
        state.PauseTiming(); // the last client's teardown is not part of a capture
        wifi.reset();
        state.ResumeTiming();
        wifi.emplace();
        auto network = wifi->currentNetwork();
        auto password = wifi->knownPassword("Hotel");
        if (!network || password != "room-42") {
            state.SkipWithError("the scene was not read back");
            break;
        }
        benchmark::DoNotOptimize(network);
    }
}

void BM_WarmCurrentNetwork(benchmark::State& state) {
    NetworkManagerWiFi wifi;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wifi.currentNetwork());
    }
}

void BM_AgentOwnedPasswordFromTheKeyring(benchmark::State& state) {
    NetworkManagerWiFi wifi;
    for (auto _ : state) {
        if (wifi.knownPassword("Home") != "home-secret") {
            state.SkipWithError("the keyring did not answer");
            break;
        }
    }
}

void BM_SecretServiceStoreRead(benchmark::State& state) {
    SecretServiceStore store;
    store.set("admin-secret", "router.bench.adminPassword");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.string("router.bench.adminPassword"));
    }
    store.set(std::nullopt, "router.bench.adminPassword");
}

} // namespace

BENCHMARK(BM_ColdCurrentNetworkAndPassword)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1)
    ->UseRealTime();
BENCHMARK(BM_WarmCurrentNetwork)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AgentOwnedPasswordFromTheKeyring)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1)
    ->UseRealTime();
BENCHMARK(BM_SecretServiceStoreRead)->Unit(benchmark::kMillisecond)->MinTime(1)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    HostPeers::get().start();
    buildScene();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    HostPeers::get().stop();
    return 0;
}

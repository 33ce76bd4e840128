// The statistics queue: a frame's update while another thread holds the
// queue's lock (the frame must not wait), draining 100 statistics against the
// loopback game server (one request in flight at a time), and writing the
// queue file at 100 entries.

#include "core/Networking.h"
#include "core/ofxHttpUtils.h"
#include "promo/StatisticsManager.h"

#include "../tests/core/HttpTestServer.h"
#include "../tests/core/ScriptableDevice.h"
#include "../tests/core/TestServices.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// A sandbox of settings, folders and device for the queue.
struct Sandbox {
    Sandbox() : folder(makeFolder()), services(folder, folder) {
        installDevice(std::make_unique<ScriptableDevice>());
        services.initConfig();
    }
    ~Sandbox() {
        services.writer().flush();
        installDevice(nullptr);
        std::filesystem::remove_all(folder);
    }
    static std::string makeFolder() {
        char pattern[] = "/tmp/pk_statistics_bench_XXXXXX";
        return mkdtemp(pattern);
    }
    std::string folder;
    TestServices services;
};

void fill(StatisticsManager& manager, int count) {
    for (int i = 0; i < count; ++i) manager.sendEvent("STAT_BENCH_" + std::to_string(i), "amount with blanks");
}

void BM_StatisticsUpdateWhileLocked(benchmark::State& state) {
    Sandbox sandbox;
    StatisticsManager manager(nullptr, nullptr);
    fill(manager, 100);
    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    std::thread holder([&] {
        manager.queueLock().lock();
        held = true;
        while (!done) std::this_thread::yield();
        manager.queueLock().unlock();
    });
    while (!held) std::this_thread::yield();
    for (auto _ : state) manager.update(16.0);
    done = true;
    holder.join();
}
BENCHMARK(BM_StatisticsUpdateWhileLocked);

void BM_StatisticsDrain100(benchmark::State& state) {
    Sandbox sandbox;
    Config& config = sandbox.services.config();
    httptest::EchoServer server("", "", {"--salt", config.getString(ConfigKey::config_secret_key)});
    if (!server.ok()) {
        state.SkipWithError("game server did not start");
        return;
    }
    config.setString(ConfigKey::game_server_stats_url, server.url("/st/stats.php"));
    ofxHttpUtils http;
    Networking networking(sandbox.services.mainThread, sandbox.services.scheduler, http);
    StatisticsManager manager(&networking, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        fill(manager, 100);
        state.ResumeTiming();
        // Frames of a whole 300 ms each, so only the round trips count.
        while (!manager.queuedForms().empty()) {
            manager.update(300.0);
            std::this_thread::yield();
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_StatisticsDrain100)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StatisticsSaveQueue100(benchmark::State& state) {
    Sandbox sandbox;
    StatisticsManager manager(nullptr, nullptr);
    fill(manager, 100);
    for (auto _ : state) manager.saveQueue();
    sandbox.services.writer().flush();
}
BENCHMARK(BM_StatisticsSaveQueue100)->Unit(benchmark::kMicrosecond);

}  // namespace

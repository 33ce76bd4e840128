#include "core/Config.h"

#include "app/Application.h"
#include "core/BackgroundWriter.h"

#include "../tests/core/ScriptableDevice.h"
#include "platform/win/WinDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

// 300 settings, about as many as the game keeps: half defaults, half stored,
// with keys of the usual length.
std::vector<std::string> fillStore(Config& config) {
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i) {
        std::string key = "social_net_bench_setting_" + std::to_string(i * 7919 % 300);
        if (i % 2) config.setDefaultInt(key, i);
        else config.setInt(key, i * 1000);
        keys.push_back(key);
    }
    return keys;
}

void BM_ConfigGetInt(benchmark::State& state) {
    Config config;
    const std::vector<std::string> keys = fillStore(config);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(config.getInt(keys[i]));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_ConfigGetInt);

// Building and handing over the text, with the file kept in memory.
void BM_ConfigSaveInMemory(benchmark::State& state) {
    installDevice(std::unique_ptr<Device>(new ScriptableDevice));
    Config config;
    config.setUserFile("/bench/config.txt");
    fillStore(config);
    for (auto _ : state) benchmark::DoNotOptimize(config.save());
    installDevice(nullptr);
}
BENCHMARK(BM_ConfigSaveInMemory);

// A temporary folder and the desktop device, for the saves to disk.
class DiskWorld {
public:
    DiskWorld() {
        char pattern[] = "/tmp/config_bench_XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
        installDevice(std::unique_ptr<Device>(new ScriptedAnswers<WinDevice>));
    }
    ~DiskWorld() {
        installDevice(nullptr);
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    std::string folder;
};

// The whole save on the desktop device at once, as without a writer:
// temporary file, flush, rename.
void BM_ConfigSaveToDisk(benchmark::State& state) {
    DiskWorld world;
    Config config;
    config.setUserFile(world.folder + "/config.txt");
    fillStore(config);
    for (auto _ : state) benchmark::DoNotOptimize(config.save());
}
BENCHMARK(BM_ConfigSaveToDisk)->Unit(benchmark::kMicrosecond);

// What the main thread spends on a save while the application's writer runs:
// the text and the hand-over.
void BM_ConfigSaveHandedToWriter(benchmark::State& state) {
    DiskWorld world;
    Application app;
    Config config;
    config.setUserFile(world.folder + "/config.txt");
    fillStore(config);
    for (auto _ : state) benchmark::DoNotOptimize(config.save());
    app.getWriter().flush();
}
BENCHMARK(BM_ConfigSaveHandedToWriter)->Unit(benchmark::kMicrosecond);

// From the hand-over until the file is in place.
void BM_ConfigSaveWriterLatency(benchmark::State& state) {
    DiskWorld world;
    Application app;
    std::mutex lock;
    std::condition_variable written;
    bool done = false;
    app.getWriter().setObserver([&](const std::string&, const std::string&, bool) {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
        written.notify_one();
    });
    Config config;
    config.setUserFile(world.folder + "/config.txt");
    fillStore(config);
    for (auto _ : state) {
        done = false;
        const auto start = std::chrono::steady_clock::now();
        config.save();
        std::unique_lock<std::mutex> guard(lock);
        written.wait(guard, [&] { return done; });
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    app.getWriter().setObserver(nullptr);
}
BENCHMARK(BM_ConfigSaveWriterLatency)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace

// The desktop device's file access and the Steam stand-in's pump: reading the
// whole shipped data folder through readResource, listing a folder of 1,000
// entries, one pump tick with nothing queued, and a 1 MB listed save written
// and read back through the Steam device.

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "platform/steam/OfflineSteamClient.h"
#include "platform/win/SteamDevice.h"
#include "platform/win/SteamworksManager.h"
#include "platform/win/WinDevice.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using DesktopDevice = ScriptedAnswers<WinDevice>;
using SteamFiles = ScriptedAnswers<SteamDevice>;

// A temporary folder removed when the benchmark ends.
struct Scratch {
    Scratch() {
        char pattern[] = "/tmp/platform_bench_XXXXXX";
        // mkdtemp fills in the XXXXXX of pattern in place and returns it, or returns null on
        // failure; then path stays empty and the destructor removes nothing.
        path = mkdtemp(pattern) ? pattern : "";
    }
    ~Scratch() {
        if (!path.empty()) fs::remove_all(path);
    }
    std::string path;
};

// The shipped folder is walked once, before the timed loop, so only readResource is timed and not
// the directory walk.
void BM_ReadShippedData(benchmark::State& state) {
    DesktopDevice device;
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(PK_DATA_DIR))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    // bytes adds up over every pass, so SetBytesProcessed gets the total of all passes; 3 passes
    // over a 2 MB folder give 6 MB, which the library divides by the run's time.
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& file : files) {
            std::string text;
            device.readResource(file, text);
            bytes += static_cast<int64_t>(text.size());
        }
    }
    state.SetBytesProcessed(bytes);
    // files is the count for one pass over the folder, not the number of reads made in the whole
    // run.
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ReadShippedData)->Unit(benchmark::kMillisecond);

void BM_ListThousandEntries(benchmark::State& state) {
    Scratch scratch;
    // The files entry_0.xml to entry_999.xml are written once, outside the timing, and each holds
    // its own index as text.
    for (int i = 0; i < 1000; ++i) std::ofstream(scratch.path + "/entry_" + std::to_string(i) + ".xml") << i;
    DesktopDevice device;
    for (auto _ : state) {
        // A fresh vector each pass, so every listing starts empty and its growth is part of the
        // measured time.
        std::vector<FolderEntry> entries;
        device.listFiles(scratch.path + "/", entries);
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_ListThousandEntries)->Unit(benchmark::kMicrosecond);

void BM_SteamPumpIdleTick(benchmark::State& state) {
    Scratch scratch;
    OfflineSteamClient::Places places;
    places.playerFolder = scratch.path;
    // The client and the device are installed before the manager starts and are removed only after
    // the inner block ends, so Application and the manager are destroyed while both are still in
    // place.
    installSteamClient(std::make_unique<OfflineSteamClient>(std::set<std::string>{}, places));
    installDevice(std::make_unique<DesktopDevice>());
    {
        Application application;
        setApplication(&application);
        application.setDataFolder(scratch.path);
        SteamworksManager manager;
        // When SkipWithError is called before the loop, the library does not enter the loop body,
        // so no ticks are timed.
        if (!manager.init(nullptr)) state.SkipWithError("the Steam stand-in did not start");
        double elapsed = 100.0;
        for (auto _ : state) manager.onTimer(elapsed);
        // The global pointer is cleared before application leaves the scope, so it never points at
        // a destroyed object.
        setApplication(nullptr);
    }
    installDevice(nullptr);
    installSteamClient(nullptr);
}
BENCHMARK(BM_SteamPumpIdleTick);

void BM_SteamListedSaveRoundTrip(benchmark::State& state) {
    Scratch scratch;
    SteamFiles device;
    std::string save(1 << 20, '\0');
    // 1 << 20 is 1,048,576 bytes, filled by repeating the 14-character line; 1,048,576 = 14 ×
    // 74,898 + 4, so the last line is cut after 4 characters.
    for (size_t i = 0; i < save.size(); ++i) save[i] = "<save a=\"1\"/>\n"[i % 14];
    const std::string path = scratch.path + "/main_save.xml";
    for (auto _ : state) {
        // The SteamDevice:: qualification calls SteamDevice's own writeDocument and readDocument
        // directly, not any override that ScriptedAnswers may put in front of them.
        device.SteamDevice::writeDocument(path, save);
        std::string read;
        device.SteamDevice::readDocument(path, read);
        benchmark::DoNotOptimize(read.data());
    }
    // Each pass writes the whole save once and reads it back once, so each pass counts 2 ×
    // 1,048,576 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(save.size()) * 2);
}
BENCHMARK(BM_SteamListedSaveRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

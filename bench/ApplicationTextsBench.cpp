// The text loading steps over the shipped texts (each must fit the 14 ms a
// frame gives queued steps) and packing and restoring a save folder of 41
// files, the size of the store client's save list.

#include "BenchApplication.h"
#include "core/BackgroundWriter.h"
#include "core/ConfigKeys.h"
#include "core/Config.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class ShippedTexts : public BenchApplication {
public:
    explicit ShippedTexts(const std::string& language) {
        app->getConfig()->setString(ConfigKey::options_language, language);
    }
};

// A new localisation each round, so every round reads the string tables.
void BM_CollectGlyphs(benchmark::State& state, const char* language) {
    for (auto _ : state) {
        state.PauseTiming();
        ShippedTexts texts(language);
        state.ResumeTiming();
        texts.app->collectGlyphs();
        benchmark::DoNotOptimize(texts.app->glyphSet.size());
    }
}
BENCHMARK_CAPTURE(BM_CollectGlyphs, EN, "EN")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CollectGlyphs, RU, "RU")->Unit(benchmark::kMillisecond);

void BM_LoadQuotes(benchmark::State& state, const char* language) {
    ShippedTexts texts(language);
    texts.app->collectGlyphs();
    for (auto _ : state) {
        texts.app->loadQuotes();
        benchmark::DoNotOptimize(texts.app->getQuoteTable());
    }
}
BENCHMARK_CAPTURE(BM_LoadQuotes, EN, "EN")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadQuotes, RU, "RU")->Unit(benchmark::kMillisecond);

// 40 game saves of about 8 KiB and the settings file.
std::vector<std::string> writeSaveFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "game_" + std::to_string(i) + "_save.xml";
        std::string text = "<Save version=\"2\">\n";
        for (int e = 0; e < 200; ++e) text += "  <Element name=\"element_" + std::to_string(e) + "\" time=\"1700000000\"/>\n";
        text += "</Save>\n";
        getDevice()->writeDocument(folder + "/" + name, text);
        names.push_back(name);
    }
    names.push_back("config.txt");
    return names;
}

void BM_PackSaveFolder(benchmark::State& state) {
    ShippedTexts texts("EN");
    const std::vector<std::string> names = writeSaveFolder(texts.folder);
    texts.app->getConfig()->save();
    for (auto _ : state) {
        uint32_t size = 0;
        auto bytes = texts.app->packSaveArchive(names, &size, true);
        benchmark::DoNotOptimize(bytes.get());
        state.counters["bytes"] = size;
    }
}
BENCHMARK(BM_PackSaveFolder)->Unit(benchmark::kMillisecond);

void BM_RestoreSaveFolder(benchmark::State& state) {
    ShippedTexts texts("EN");
    const std::vector<std::string> names = writeSaveFolder(texts.folder);
    texts.app->getConfig()->save();
    uint32_t size = 0;
    auto bytes = texts.app->packSaveArchive(names, &size, true);
    for (auto _ : state) benchmark::DoNotOptimize(texts.app->restoreSaveArchive(bytes.get(), size));
}
BENCHMARK(BM_RestoreSaveFolder)->Unit(benchmark::kMillisecond);

} // namespace

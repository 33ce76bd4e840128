// Rebuilding the element index from 100, 500 and 1,000 opened elements over
// the shipped element pictures and English alphabet, and filling the
// achievements screen's 50 rows with their pictures and progress line.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/Application.h"
#include "core/Config.h"
#include "game/AchievementsMng.h"
#include "media/ImageManager.h"
#include "menus/AchievementsLayout.h"
#include "menus/AlphabetWidget.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "BenchResourceRoot.h"

namespace {

// Element names spread over every initial, as a grown collection is.
std::map<std::string, Game::ElementInfo> elementRecords(int count) {
    // Builds count records keyed by name; the map keeps one record per key, so the number suffix
    // added below is what guarantees exactly count entries even when two random seven-letter stems
    // match.
    std::map<std::string, Game::ElementInfo> records;
    unsigned seed = 12345;
    for (int i = 0; i < count; ++i) {
        std::string name;
        for (int k = 0; k < 7; ++k) {
            // A linear congruential step from a fixed seed, so every run makes the same names; the
            // bits from 16 up, taken modulo 26, pick a letter.
            seed = seed * 1103515245u + 12345u;
            name += static_cast<char>('a' + (seed >> 16) % 26);
        }
        // Upper-cases the first letter: a stem starting 'k', 10 past 'a', becomes 'K'.
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        Game::ElementInfo record;
        record.name = name + std::to_string(i);
        records.emplace(record.name, record);
    }
    return records;
}

void BM_AlphabetRebuild(benchmark::State& state) {
    BenchResourceRoot world("pk_alphabet_bench");
    // Config, image manager, resolution set, glyphs and element pictures are all loaded once here,
    // outside the timed loop, so each round times only the rebuild.
    world.start();
    world.application->setResourceFolder(PK_DATA_DIR);
    world.application->initConfig();
    world.application->createImageManager();
    world.application->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
    world.application->collectGlyphs();
    world.application->loadElementImages();

    std::map<std::string, Game::ElementInfo> records = elementRecords(static_cast<int>(state.range(0)));
    AlphabetWidget index;
    index.setFrame(ofRectangle(0, 0, 420, 668));
    // Each call builds a fresh map of pointers into records; records is declared before index, so
    // it outlives the widget that holds this lambda.
    index.elementSource = [&records]() {
        Game::ElementRefMap map;
        for (auto& entry : records) map.emplace(entry.first, &entry.second);
        return map;
    };
    for (auto _ : state) {
        index.rebuild();
        benchmark::DoNotOptimize(index.getImages().size());
    }
    // Items are iterations times the opened count, giving a per-element rate that can be compared
    // across the 100, 500 and 1,000 runs.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AlphabetRebuild)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_AchievementsFillList(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BenchResourceRoot world("pk_achievements_bench");
    std::filesystem::create_directories(world.root / "data");
    // The catalogue is written and closed before start() and createAchievements(), so it is
    // complete when read; for i = 3 an entry has id id3, name ACH_3 and picture
    // /achievements/a3.png.
    std::ofstream out(world.root / "data" / "achievements.xml");
    out << "<Achievements>";
    for (int i = 0; i < count; ++i)
        out << "<Achievement openfeintid=\"id" << i << "\" points=\"10\" name=\"ACH_" << i << "\" desc=\"ACH_" << i
            << "_DESC\" image=\"/achievements/a" << i << ".png\"/>";
    out << "</Achievements>";
    out.close();
    world.start();
    world.application->initConfig();
    world.application->createImageManager();
    world.application->createAchievements();
    world.application->runMainThreadTasks();

    AchievementsLayout screen;
    auto* percent = new Label();
    percent->setName("achi_percent");
    percent->setOwned(true);
    screen.addChild(percent);
    for (int i = 0; i < count; ++i) {
        auto* row = new YButton("aid" + std::to_string(i));
        row->setOwned(true);
        for (const char* name : {"atext_name", "atext"}) {
            auto* label = new Label();
            label->setName(name);
            label->setOwned(true);
            row->addChild(label);
        }
        auto* icon = new YImage();
        icon->setName("icon");
        icon->setOwned(true);
        row->addChild(icon);
        screen.addChild(row);
    }
    if (AchievementsMng* achievements = world.application->getAchievementsMng())
        for (int i = 0; i < count; i += 3) achievements->unlock("id" + std::to_string(i));
    // Entered once before timing and left after it, so only fillList is timed.
    screen.enter();
    for (auto _ : state) {
        screen.fillList();
        benchmark::DoNotOptimize(screen.iconPaths().size());
    }
    screen.leave();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AchievementsFillList)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

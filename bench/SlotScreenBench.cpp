// One frame of the shipped slot machine screen with the reels rolling and 20
// records in its log panel; and stage one of the shipped undo screen (two
// former results spiralling in with their particles) from the enter to its
// first frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchScreen.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "game/GameFlow.h"
#include "modes/puzzle/UndoLayout.h"
#include "modes/slot/SMLog.h"
#include "modes/slot/SlotMachine.h"
#include "shop/CommodityManager.h"
#include "ui/FactoryKeys.h"

namespace {

struct SlotBenchWorld : BenchScreen {
    SlotBenchWorld() {
        char pattern[] = "/tmp/pk_bench_slot_XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
        application.setDataFolder(folder);
        application.initConfig();
        application.getCommodityManager()->load(application.resourcePath("shop/commodities.xml"));
        registerWidgetClasses();
        registerEffectorClasses();
        registerSlotMachineWidgets();
        registerLayoutClasses();
    }
    ~SlotBenchWorld() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
};

void BM_SlotMachineFrameWithReelsRollingAnd20LogItems(benchmark::State& state) {
    SlotBenchWorld world;
    SMLog::instance().load();
    for (int i = 0; i < 20; ++i) SMLog::instance().add(SMLogRecord{"fire", "water", "earth", 2, 10});
    auto* screen = new SlotMachine();
    screen->setOwned(true);
    screen->loadFromFile("slot_machine.xml");
    world.root.addChild(screen);
    screen->enter();
    if (!screen->cell(8).widget || screen->cell(8).symbol.empty()) {
        state.SkipWithError("the shipped screen has no field");
        return;
    }
    // The reels stop after at most 3.5 s; a new roll starts well before.
    int64_t frames = 0;
    for (auto _ : state) {
        if (frames++ % 100 == 0) sendEventByName(e_sm_drum_start, screen);
        world.frame();
    }
    state.counters["quads_per_frame"] =
        world.counting() ? static_cast<double>(world.counting()->quads) / static_cast<double>(frames ? frames : 1) : 0;
    screen->leave();
}
BENCHMARK(BM_SlotMachineFrameWithReelsRollingAnd20LogItems)->Unit(benchmark::kMicrosecond);

void BM_UndoScreenStageOne(benchmark::State& state) {
    SlotBenchWorld world;
    GameFlow& flow = *world.application.getGameFlow();
    flow.init();
    flow.setCurrentGame("main_game_1");
    auto* screen = new UndoLayout();
    screen->setOwned(true);
    screen->loadFromFile("undo.xml");
    world.root.addChild(screen);
    const std::string reaction =
        R"({"game":"main_game_1","sources":["fire","water"],"results":[{"name":"darkness","new":false}],"isUndo":true})";
    for (auto _ : state) {
        world.application.getMessageQueue().addMessage("REACTION_ELEMENTS", reaction);
        screen->enter();
        world.frame();
        screen->leave();
    }
}
BENCHMARK(BM_UndoScreenStageOne)->Unit(benchmark::kMicrosecond);

}  // namespace

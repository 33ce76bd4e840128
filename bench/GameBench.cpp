// The per-reaction costs on the main thread over the generated episode of 700
// elements and 2,500 reactions, with half of its elements held and a save
// played in to 500 done reactions: performing one reaction (the table and the
// marks kept up, the save handed on, the registry's save of the next frame),
// saving alone, and rebuilding the whole effective table.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "../tests/game/BenchmarkEpisode.h"
#include "app/Application.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "game/OpenedElementsManager.h"
#include "platform/win/WinDevice.h"

namespace {

const size_t kPlayedIn = 500;

// A desktop device, an application with a temporary save folder, the
// opened-elements registry listening, and a game over the generated episode.
class BenchWorld {
public:
    explicit BenchWorld(size_t playedIn = kPlayedIn) : episode("bench_episode")
    {
        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
        char pattern[] = "/tmp/pk_game_bench_XXXXXX";
        folder = mkdtemp(pattern);
        app = std::make_unique<Application>();
        app->setDataFolder(folder);
        app->now = 1700000000;
        setApplication(app.get());
        registry.init();

        BenchmarkEpisode::fill(episode);
        game.setData(&episode);
        game.start(Game::kContinue);
        BenchmarkEpisode::openEvery(game, 2);
        player.playUntilDone(game, playedIn);
        registry.save();
    }
    ~BenchWorld()
    {
        registry.unsubscribe();
        app.reset();
        setApplication(nullptr);
        installDevice(nullptr);
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    std::unique_ptr<Application> app;
    OpenedElementsManager registry;
    LogicEpisode episode;
    Game game;
    BenchmarkEpisode::Player player;
};

// What the main thread spends on one move of the player: the reaction, and
// the registry's save at the next frame.
void performReaction(benchmark::State& state)
{
    BenchWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        const ReactionSource next = world.player.next(world.game);
        ++world.app->now;
        state.ResumeTiming();
        world.game.performReaction(next);
        world.registry.save();
    }
    state.counters["done"] = static_cast<double>(world.game.doneReactions().size());
}
BENCHMARK(performReaction)->Unit(benchmark::kMicrosecond);

void saveGame(benchmark::State& state)
{
    BenchWorld world;
    for (auto _ : state)
        benchmark::DoNotOptimize(world.game.save());
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(world.folder + "/" + world.episode.saveName));
}
BENCHMARK(saveGame)->Unit(benchmark::kMicrosecond);

// The whole table from nothing, as kids-safe mode being switched asks for.
void rebuildReactionTable(benchmark::State& state)
{
    BenchWorld world(0);
    for (auto _ : state) {
        world.game.setKidsSafe(true);
        world.game.setKidsSafe(false);
        world.game.updateElementFlags();
        benchmark::DoNotOptimize(world.game.getReactionTable().size());
    }
    state.counters["reactions"] = static_cast<double>(world.game.getReactionTable().size());
}
BENCHMARK(rebuildReactionTable)->Unit(benchmark::kMillisecond);

} // namespace

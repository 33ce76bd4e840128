// The per-reaction costs of an episode of 700 elements and 2,500 reactions,
// generated here: rebuilding the effective reaction table with the element
// marks, performing one reaction (which saves), and saving alone. Each should
// stay well under a 16 ms frame.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "platform/win/WinDevice.h"

namespace {

const int kElements = 700;
const int kGroups = 20;
const int kReactions = 2500;

std::string elementName(int i)
{
    return "Element" + std::to_string(i);
}

// A desktop device, an application with a temporary save folder, and a game
// over the generated episode with half of its elements held.
class BenchWorld {
public:
    BenchWorld() : episode("bench_episode")
    {
        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
        char pattern[] = "/tmp/pk_game_bench_XXXXXX";
        folder = mkdtemp(pattern);
        app.setDataFolder(folder);
        setApplication(&app);

        std::mt19937 random(20240601);
        for (int i = 0; i < kElements; ++i) {
            LogicElementInfo element;
            element.name = elementName(i);
            element.group = "group" + std::to_string(i % kGroups);
            element.consumable = i % 50 == 49;
            element.adult = i % 97 == 96;
            episode.elements.elements[element.name] = element;
            episode.elements.groups[element.group] = ElementGroupInfo{element.group, false};
        }
        std::uniform_int_distribution<int> pick(0, kElements - 1);
        while (episode.reactions.size() < static_cast<size_t>(kReactions)) {
            ReactionSource source({elementName(pick(random)), elementName(pick(random))});
            ReactionResult result({elementName(pick(random))});
            if (episode.reactions.size() % 10 == 0) {
                const std::string guarded = elementName(pick(random));
                result.add(guarded);
                result.addCondition(StringTriple("-+", elementName(pick(random)), guarded));
            }
            episode.reactions.emplace(source, result, std::vector<ReactionParamChange>());
        }
        for (int i = 0; i < 4; ++i)
            episode.startElements.insert(elementName(i));
        episode.saveName = "bench_save.xml";
        episode.unlocked = true;

        game.setData(&episode);
        game.start(Game::kContinue);
        for (int i = 0; i < kElements; i += 2)
            game.openElement(elementName(i), 0, false);
        game.updateElementFlags();
    }
    ~BenchWorld()
    {
        setApplication(nullptr);
        installDevice(nullptr);
        std::filesystem::remove_all(folder);
    }

    // A reaction of the table whose sources are all held.
    ReactionSource heldPair()
    {
        for (const LogicReactionInfo& record : game.getReactionTable()) {
            bool held = true;
            for (const std::string& name : record.source.names())
                held = held && game.opened().count(name) && !game.findElement(name)->consumable;
            if (held)
                return record.source;
        }
        return ReactionSource();
    }

    std::string folder;
    Application app;
    LogicEpisode episode;
    Game game;
};

void rebuildReactionTable(benchmark::State& state)
{
    BenchWorld world;
    for (auto _ : state) {
        world.game.updateElementFlags();
        benchmark::DoNotOptimize(world.game.getReactionTable().size());
    }
    state.counters["reactions"] = static_cast<double>(world.game.getReactionTable().size());
}
BENCHMARK(rebuildReactionTable)->Unit(benchmark::kMillisecond);

void performReaction(benchmark::State& state)
{
    BenchWorld world;
    const ReactionSource pair = world.heldPair();
    for (auto _ : state)
        world.game.performReaction(pair);
    state.counters["done"] = static_cast<double>(world.game.doneReactions().begin()->useCount);
}
BENCHMARK(performReaction)->Unit(benchmark::kMillisecond);

void saveGame(benchmark::State& state)
{
    BenchWorld world;
    for (const LogicReactionInfo& record : world.game.getReactionTable()) {
        if (world.game.history().size() >= Game::kHistoryLength)
            break;
        world.game.addToHistory(record);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(world.game.save());
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(world.folder + "/" + world.episode.saveName));
}
BENCHMARK(saveGame)->Unit(benchmark::kMillisecond);

} // namespace

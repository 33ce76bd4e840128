// The flow controller's start-up over the shipped games list (reading every
// episode, making and starting every game), one reaction in the shipped
// episode with the most reactions, and the progress count over a main chain
// of ten generated episodes, which the light-power period and the ghost
// delay ask for at every regeneration tick and reaction.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "game/Conditions.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "online/convert/SaveConverterCommon.h"
#include "platform/win/WinDevice.h"
#include "ui/FactoryKeys.h"
#include "BenchLength.h"

namespace {

const int kChainLength = 10;
const int kElementsPerGame = 200;

std::string makeFolder(const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
    return mkdtemp(&pattern[0]);
}

void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Ten main episodes chained by "next"; neighbours share a quarter of their
// elements, so the count has names to unite.
void writeGeneratedChain(const std::string& root)
{
    std::string list = "<Game>\n";
    for (int g = 0; g < kChainLength; ++g) {
        const std::string name = "chain_" + std::to_string(g);
        const std::string next = g + 1 < kChainLength ? "chain_" + std::to_string(g + 1) : "";
        list += "<Package name=\"" + name + "\" file=\"games/" + name + "/episode.xml\" next=\"" + next + "\"" +
                (g == 0 ? " unlocked=\"1\"" : "") + "/>\n";
        std::string elements = "<Elements>\n";
        std::string reactions;
        const int first = g * kElementsPerGame * 3 / 4;
        for (int i = 0; i < kElementsPerGame; ++i)
            elements += "<Element group=\"g" + std::to_string(i % 12) + "\">E" + std::to_string(first + i) + "</Element>\n";
        for (int i = 2; i < kElementsPerGame; ++i)
            reactions += "E" + std::to_string(first + i - 2) + ",E" + std::to_string(first + i - 1) + ",E" +
                         std::to_string(first + i) + "\n";
        elements += "</Elements>\n";
        const std::string folder = root + "/data/games/" + name;
        writeFile(folder + "/elements.xml", elements);
        writeFile(folder + "/reactions.csv", reactions);
        writeFile(folder + "/episode.xml",
                  "<Episode><Elements>elements.xml</Elements><Reactions type=\"csv\">reactions.csv</Reactions>"
                  "<GameType>main</GameType><Save>" + name + "_save.xml</Save><Start><Element>E" +
                      std::to_string(first) + "</Element><Element>E" + std::to_string(first + 1) +
                      "</Element></Start></Episode>");
    }
    writeFile(root + "/data/pellix_morv.xml", list + "</Game>\n");
}

// A desktop device and an application over the given resources with a fresh
// save folder.
class BenchWorld {
public:
    explicit BenchWorld(const std::string& resources) : folder(makeFolder("pk_flow_bench_"))
    {
        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
        app = std::make_unique<Application>();
        app->setResourceFolder(resources);
        app->setDataFolder(folder);
        setApplication(app.get());
        app->initConfig();
    }
    ~BenchWorld()
    {
        app.reset();
        installDevice(nullptr);
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    std::unique_ptr<Application> app;
};

void BM_GameFlowInitShippedList(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<BenchWorld>(std::string(PK_DATA_DIR));
        state.ResumeTiming();
        world->app->getGameFlow()->init();
        state.PauseTiming();
        benchmark::DoNotOptimize(world->app->getGameFlow()->getGames().size());
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameFlowInitShippedList)->Unit(benchmark::kMillisecond);

// The shipped game whose effective table is the largest.
Game* biggestGame(GameFlow& flow)
{
    Game* biggest = nullptr;
    for (Game* game : flow.getGames()) {
        if (!biggest || game->getReactionTable().size() > biggest->getReactionTable().size())
            biggest = game;
    }
    return biggest;
}

// A reaction of the game's table whose sources it holds and whose results
// it has not found yet.
const LogicReactionInfo* newDiscovery(Game& game)
{
    for (const LogicReactionInfo& record : game.getReactionTable()) {
        const auto& sources = record.source.names();
        const auto& results = record.result.names();
        if (std::all_of(sources.begin(), sources.end(), [&](const std::string& s) { return game.isElementOpened(s); }) &&
            std::none_of(results.begin(), results.end(), [&](const std::string& r) { return game.isElementOpened(r); }))
            return &record;
    }
    return nullptr;
}

// A player's drop in the biggest episode, as the play screen makes it: the
// reaction (opening its result, the events, the save) and the frame after,
// where the episode's conditions are checked. Each drop is a first
// discovery in a freshly started list.
void BM_ReactionInBiggestShippedEpisode(benchmark::State& state)
{
    registerLogicConditions();
    std::string played;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<BenchWorld>(std::string(PK_DATA_DIR));
        GameFlow& flow = *world->app->getGameFlow();
        flow.init();
        runCommonSaveConverter(false);
        Game* game = biggestGame(flow);
        flow.setCurrentGame(game->episode()->name);
        flow.update(16);
        const LogicReactionInfo* record = newDiscovery(*game);
        if (!record) {
            state.SkipWithError("the biggest episode has nothing to discover from its start");
            break;
        }
        const ReactionSource sources = record->source;
        const ReactionResult result = record->result;
        played = game->episode()->name + " (" + std::to_string(game->getReactionTable().size()) + " reactions)";
        state.ResumeTiming();
        flow.performReaction(sources, result);
        flow.update(16);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetLabel(played);
}
BENCHMARK(BM_ReactionInBiggestShippedEpisode)->Unit(benchmark::kMicrosecond)->Apply(onceWhenShort);

void BM_CountElementsChainOfTen(benchmark::State& state)
{
    const std::string resources = makeFolder("pk_flow_chain_");
    writeGeneratedChain(resources);
    {
        BenchWorld world(resources);
        GameFlow& flow = *world.app->getGameFlow();
        flow.init();
        for (Game* game : flow.getGames()) {
            game->unlock();
            int i = 0;
            for (const auto& entry : game->elements()) {
                if (i++ % 2 == 0)
                    game->openElement(entry.first, 0, false);
            }
        }
        for (auto _ : state) {
            ElementCount count = flow.countElements(std::string(), false);
            benchmark::DoNotOptimize(count);
        }
        state.SetItemsProcessed(state.iterations() * kChainLength * kElementsPerGame);
    }
    std::filesystem::remove_all(resources);
}
BENCHMARK(BM_CountElementsChainOfTen);

} // namespace

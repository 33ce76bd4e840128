// The flow controller's start-up over the shipped games list (reading every
// episode, making and starting every game), and the progress count over a
// main chain of ten generated episodes, which the light-power period and the
// ghost delay ask for at every regeneration tick and reaction.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "game/GameFlow.h"
#include "platform/win/WinDevice.h"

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

// The dead-end analyser at its worst, on the main thread after every puzzle
// reaction: the target cannot be made, so an analysis runs all 3000 goal
// tests over a generated puzzle of 20 start elements held 4 times each and a
// way table of 50, 200 or 1,000 reactions among 60 elements. A frame is
// 16.7 ms.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "../tests/core/LocalFilesDevice.h"
#include "../tests/core/TestServices.h"
#include "game/LogicEpisode.h"
#include "modes/puzzle/PuzzleAnalyser.h"
#include "modes/puzzle/PuzzleGame.h"
#include "BenchLength.h"

namespace {

const int kElements = 200;
const int kSourceElements = 60;
const int kHeld = 20;

std::string element(int index) { return "e" + std::to_string(index); }

// The puzzle's files in a temporary folder: the way table holds the given
// number of distinct pairs, each giving an element that is no source of a
// table at the start, none of them the target.
class PuzzleFiles {
public:
    explicit PuzzleFiles(int reactions)
    {
        char pattern[] = "/tmp/pk_puzzle_bench_XXXXXX";
        folder = mkdtemp(pattern);
        std::ofstream elements(folder + "/elements.xml");
        elements << "<Elements>";
        for (int i = 0; i < kElements; ++i)
            elements << "<Element group=\"G" << i % 20 << "\">" << element(i) << "</Element>";
        elements << "<Element group=\"G0\">goal</Element></Elements>";

        std::ofstream table(folder + "/way.csv");
        std::set<std::pair<int, int>> pairs;
        uint32_t seed = 12345;
        auto next = [&seed](int range) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
        };
        while (static_cast<int>(pairs.size()) < reactions) {
            int a = next(kSourceElements);
            int b = next(kSourceElements);
            if (a > b)
                std::swap(a, b);
            if (!pairs.insert({a, b}).second)
                continue;
            table << element(a) << "," << element(b) << "," << element(kHeld + next(kElements - kHeld)) << "\n";
        }
        std::ofstream episode(folder + "/episode.xml");
        episode << "<Episode version=\"1\"><Elements>elements.xml</Elements>"
                   "<Reactions type=\"csv\">way.csv</Reactions><GameType>puzzle</GameType><Start>";
        for (int i = 0; i < kHeld; ++i)
            episode << "<Element count=\"4\">" << element(i) << "</Element>";
        episode << "</Start><Properties><Property key=\"targetElement\">goal</Property>"
                   "<Property key=\"minimumReactions\">10</Property>"
                   "<Property key=\"filteredReactions\">way.csv</Property></Properties></Episode>";
    }
    ~PuzzleFiles() { std::filesystem::remove_all(folder); }

    std::string folder;
};

void analyseUnreachable(benchmark::State& state)
{
    installDevice(std::make_unique<LocalFilesDevice>());
    {
        PuzzleFiles files(static_cast<int>(state.range(0)));
        TestServices services(files.folder, files.folder);
        LogicEpisode episode("bench");
        episode.load(files.folder + "/episode.xml");
        PuzzleGame game;
        game.setData(&episode);
        game.start(Game::kNewGame);
        PuzzleAnalyser& analyser = *game.analyser();
        for (auto _ : state) {
            analyser.analyse();
            benchmark::DoNotOptimize(analyser.hint());
        }
        state.counters["states"] = static_cast<double>(analyser.statesSeen());
        state.counters["frame_ms"] = 16.7;
    }
    installDevice(nullptr);
}
// Under PK_BENCH_SHORT only the smallest table.
void wayTables(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(50);
    if (!benchShort()) benchmark->Arg(200)->Arg(1000);
}
BENCHMARK(analyseUnreachable)->Apply(wayTables)->Unit(benchmark::kMillisecond);

}  // namespace

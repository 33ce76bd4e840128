// The planet's searches on the main thread: the mission target search over
// the generated episode of 700 elements and 2,500 reactions (every seventh
// element held, every element with a planet picture), and the pick near an
// angle over 300 planet elements spread round the planet.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "../tests/game/BenchmarkEpisode.h"
#include "game/Game.h"
#include "game/GameList.h"
#include "modes/planet/PlanetHost.h"
#include "modes/planet/PlanetLogic.h"
#include "modes/planet/PlanetTargetSearchEngine.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"

namespace {

// One package "bench" whose game is the generated one, and a planet file of
// `layers` layers named after its first elements.
class BenchPlanetHost : public PlanetHost {
public:
    BenchPlanetHost(int layers, int heldStep) : m_game(heldStep) {
        m_device->files["/bench/games.xml"] = "<Game><Package name=\"bench\" file=\"bench.xml\" unlocked=\"1\"/></Game>";
        m_device->files["/bench/bench.xml"] = "<Episode/>";
        std::string planet;
        for (int i = 0; i < layers; ++i)
            planet += "<Layer name=\"" + toLower(BenchmarkEpisode::elementName(i)) + "\"/>\n";
        m_device->files["/bench/planet/planet.xml"] = planet;
        m_list.load("/bench/games.xml");
    }

    const GameList* gameList() override { return &m_list; }
    Game* getGame(const std::string& name) override { return name == "bench" ? &m_game.game : nullptr; }
    std::string currentGameName() override { return "bench"; }
    std::string mainGameName() override { return "bench"; }
    void setCurrentGame(const std::string&) override {}
    std::string currentScreenName() override { return std::string(); }
    Config* config() override { return nullptr; }
    int64_t now() override { return 1700000000; }
    uint32_t systemTime() override { return ++m_ticks; }
    std::string dataPath(const std::string& relative) override { return "/bench/save/" + relative; }
    std::string imagePath(const std::string& relative, int) override { return "/bench" + relative; }
    bool readResource(const std::string& path, std::string& text) override { return m_device->readResource(path, text); }
    bool readDocument(const std::string& path, std::string& text) override { return m_device->readDocument(path, text); }
    void writeDocument(const std::string& path, const std::string& text) override { m_device->writeDocument(path, text); }
    bool deleteFile(const std::string& path) override { return m_device->deleteFile(path); }

private:
    ScriptableDevice::Install m_device;
    BenchmarkEpisode::StartedGame m_game;
    GameList m_list;
    uint32_t m_ticks = 0;
};

void findTarget(benchmark::State& state) {
    BenchPlanetHost host(BenchmarkEpisode::kElements, 7);
    PlanetLogic planet(&host);
    PlanetTargetSearchEngine engine(planet);
    srand15(1);
    size_t found = 0;
    for (auto _ : state) {
        const std::string target = engine.findTarget({});
        found += target.empty() ? 0 : 1;
        benchmark::DoNotOptimize(target);
    }
    state.counters["planet"] = static_cast<double>(planet.elements().size());
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(findTarget)->Unit(benchmark::kMicrosecond);

// Each pick forgets the last one's choices first, as the planet screen does
// between its sweeps.
void chooseNearAngle(benchmark::State& state) {
    BenchPlanetHost host(300, 7);
    PlanetLogic planet(&host);
    int i = 0;
    for (auto& entry : planet.elements()) {
        entry.second->angle = static_cast<float>(i++) * 1.2f;
        entry.second->distance = 10.0f;
    }
    float angle = 0.0f;
    for (auto _ : state) {
        planet.clearChosen();
        planet.chooseNearAngle(angle);
        angle += 7.0f;
    }
    state.counters["planet"] = static_cast<double>(planet.elements().size());
}
BENCHMARK(chooseNearAngle)->Unit(benchmark::kMicrosecond);

} // namespace

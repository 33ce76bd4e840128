// The planet on the main thread: the mission target search over the
// generated episode of 700 elements and 2,500 reactions (every seventh element
// held, every element with a planet picture), the pick near an angle over 300
// planet elements spread round the planet, building the planet widget's 300
// layers, and one element shower update with 20 effect groups running.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "../tests/game/BenchmarkEpisode.h"
#include "game/Game.h"
#include "game/GameList.h"
#include "media/ScreenScaler.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "modes/PlanetMissionWidget.h"
#include "modes/planet/ElementShower.h"
#include "modes/planet/PlanetLayout.h"
#include "modes/planet/PlanetMission.h"
#include "modes/planet/PlanetMissionMng.h"
#include "modes/planet/PlanetElement.h"
#include "modes/planet/PlanetHost.h"
#include "modes/planet/PlanetLogic.h"
#include "modes/planet/PlanetTargetSearchEngine.h"
#include "modes/planet/PlanetWidget.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "ui/Label.h"
#include "ui/YButton.h"

#include <tinyxml.h>

namespace {

// One package "bench" whose game is the generated one, and a planet file of
// `layers` layers named after its first elements.
class BenchPlanetHost : public PlanetHost {
public:
    BenchPlanetHost(int layers, int heldStep) : m_game(heldStep) {
        m_device->files["/bench/games.xml"] = "<Game><Package name=\"bench\" file=\"bench.xml\" unlocked=\"1\"/></Game>";
        m_device->files["/bench/bench.xml"] = "<Episode/>";
        std::string planet;
        for (int i = 0; i < layers; ++i) {
            const std::string name = toLower(BenchmarkEpisode::elementName(i));
            planet += "<Layer name=\"" + name + "\" path=\"elements/" + name + "\" x=\"" + std::to_string(i % 20 * 64) +
                      "\" y=\"" + std::to_string(i / 20 * 64) + "\" width=\"64\" height=\"64\" prior=\"1\"/>\n";
        }
        m_device->files["/bench/planet/planet.xml"] = planet;
        m_list.load("/bench/games.xml");
    }

    const GameList* gameList() override { return &m_list; }
    Game* getGame(const std::string& name) override { return name == "bench" ? &m_game.game : nullptr; }
    std::string currentGameName() override { return "bench"; }
    std::string mainGameName() override { return "bench"; }
    void setCurrentGame(const std::string&) override {}
    const LogicElementInfo* openedElementDefinition(const std::string&) override { return nullptr; }
    std::string currentScreenName() override { return std::string(); }
    Config* config() override { return nullptr; }
    Goods* goods() override { return nullptr; }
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

// The host installed for the process's planet while it lives.
class InstalledPlanet {
public:
    explicit InstalledPlanet(int layers) : m_host(layers, 7) {
        setPlanetHost(&m_host);
        ScreenScaler::instance().contentScale = 1.0f;
        PlanetLogic::instance()->init();
    }
    ~InstalledPlanet() { setPlanetHost(nullptr); }
    PlanetLogic& logic() { return *PlanetLogic::instance(); }

    // A planet widget read from its layout element: its layers are built.
    static std::unique_ptr<PlanetWidget> readWidget() {
        TiXmlDocument document;
        document.Parse("<PlanetWidget width=\"1280\" height=\"960\"/>");
        auto widget = std::make_unique<PlanetWidget>();
        widget->loadFromXml("planet/bench.xml", document.RootElement());
        return widget;
    }

private:
    BenchPlanetHost m_host;
};

void buildPlanetWidget(benchmark::State& state) {
    InstalledPlanet planet(300);
    size_t layers = 0;
    for (auto _ : state) {
        std::unique_ptr<PlanetWidget> widget = InstalledPlanet::readWidget();
        layers = widget->root() ? widget->root()->getChildren().size() : 0;
        benchmark::DoNotOptimize(layers);
    }
    state.counters["layers"] = static_cast<double>(layers);
}
BENCHMARK(buildPlanetWidget)->Unit(benchmark::kMicrosecond);

// Twenty elements shown in the quick mode, held there (paused, and stepped by
// no time) so that every update walks twenty running groups.
void showerUpdate(benchmark::State& state) {
    InstalledPlanet planet(300);
    std::unique_ptr<PlanetWidget> widget = InstalledPlanet::readWidget();
    int waiting = 0;
    for (auto& entry : planet.logic().elements()) {
        PlanetElement& element = *entry.second;
        element.showed = 1;
        if (waiting < 20 && element.image.get() && !element.base) {
            element.opened = true;
            element.showed = 0;
            ++waiting;
        }
    }
    ElementShower shower(nullptr, &planet.logic());
    shower.mode = ElementShower::kQuick;
    for (int i = 0; i < waiting; ++i) shower.showNext();
    shower.paused = true;
    for (auto _ : state) shower.update(0.0);
    state.counters["groups"] = static_cast<double>(shower.effectCount());
}
BENCHMARK(showerUpdate)->Unit(benchmark::kMicrosecond);

// One frame of the planet screen during the first visit's intro: the planet
// spins, elements near the reference angle are picked and flash up, and the
// mission panel counts down four timed missions.
void planetScreenIntroFrame(benchmark::State& state) {
    InstalledPlanet planet(300);
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    missions.reset();
    PlanetLayout screen;
    screen.setRegistryName("Planet");
    PlanetWidget* widget = InstalledPlanet::readWidget().release();
    widget->setName("Planet");
    widget->setOwned(true);
    screen.addChild(widget);
    auto* panel = new PlanetMissionWidget();
    panel->setOwned(true);
    for (int n = 0; n < 4; ++n) {
        auto* slot = new YButton();
        slot->setName("slot_" + std::to_string(n));
        slot->setOwned(true);
        auto* timer = new Label();
        timer->setName("timer");
        timer->setOwned(true);
        slot->addChild(timer);
        panel->addChild(slot);
    }
    screen.addChild(panel);
    int made = 0;
    for (auto& entry : planet.logic().elements()) {
        if (made == 4) break;
        missions.addMission(entry.first);
        missions.findMission(entry.first)->endTime = 1700000000 + 3600 * (made + 1);
        ++made;
    }
    screen.enter();
    sendEventByName(e_appear_anim_finish, nullptr);
    for (auto _ : state) {
        double elapsed = 16.0;
        screen.update(elapsed);
    }
    state.counters["planet"] = static_cast<double>(planet.logic().elements().size());
    state.counters["missions"] = static_cast<double>(missions.missions().size());
    state.counters["effects"] = static_cast<double>(screen.shower().effectCount());
    screen.leave();
    screen.removeAllChildren();
    missions.reset();
}
BENCHMARK(planetScreenIntroFrame)->Unit(benchmark::kMicrosecond);

} // namespace

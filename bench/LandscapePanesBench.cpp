// The landscape panes over the shipped first episode on the recording
// backend: a steady frame of the game widget with the group "Basics" open on
// both sides (each element pane compares its list once; nothing should be
// allocated), and laying an element pane out for that group of ten.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include "AllocationCounter.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "core/Device.h"
#include "game/GameFlow.h"
#include "kit/RecordingGraphicsBackend.h"
#include "kit/ofGraphics.h"
#include "media/ElementImagesManager2.h"
#include "media/ImageManager.h"
#include "platform/win/WinDevice.h"
#include "screens/GroupLandscapeGameWidget.h"
#include "screens/GroupLandscapeWidgetElements.h"
#include "screens/GroupLandscapeWidgetGroups.h"
#include "ui/FactoryKeys.h"
#include "widgets/GroupImagesManager.h"

namespace {

const char* const kScreen = R"(<GroupLandscapeGameWidget name="game" width="1024" height="768">
    <PaneController name="left" x="0" y="20" width="500" height="700"><Widget xml="/landscape/game_page.xml"/></PaneController>
    <PaneController name="right" x="512" y="20" width="500" height="700"><Widget xml="/landscape/game_page.xml"/></PaneController>
</GroupLandscapeGameWidget>)";

// The shipped world with the pictures loaded and both panes showing "Basics".
class World {
public:
    World() {
        auto recorder = std::make_unique<RecordingGraphicsBackend>();
        m_previous = ofSetGraphicsBackend(std::move(recorder));
        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
        char pattern[] = "/tmp/pk_landscape_bench_XXXXXX";
        m_folder = mkdtemp(pattern);
        application = std::make_unique<Application>();
        application->setResourceFolder(PK_DATA_DIR);
        application->setDataFolder(m_folder);
        setApplication(application.get());
        application->initConfig();
        registerWidgetClasses();
        registerTransitionClasses();
        application->createImageManager();
        application->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
        application->getElementImagesManager()->load("elements/elements.xml", application->getImageManager());
        loadGroupImages(*application->getGroupImagesManager(), application->getImageManager());
        application->getGameFlow()->init();
        application->getGameFlow()->setCurrentGame("main_game_1");
        TiXmlDocument document;
        document.Parse(kScreen);
        widget.loadFromXml("landscape/screen.xml", document.RootElement());
        widget.enter();
        frames(3);
        widget.openGroupsOnBothSides("Basics", "Basics", true);
        frames(3);
    }
    ~World() {
        widget.leave();
        widget.removeAllChildren();
        setApplication(nullptr);
        application.reset();
        installDevice(nullptr);
        ofSetGraphicsBackend(std::move(m_previous));
        std::filesystem::remove_all(m_folder);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            double elapsed = 16.0;
            widget.update(elapsed);
        }
    }

    std::unique_ptr<Application> application;
    GroupLandscapeGameWidget widget;

private:
    std::unique_ptr<GraphicsBackend> m_previous;
    std::string m_folder;
};

void BM_LandscapeSteadyFrame(benchmark::State& state) {
    World world;
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        double elapsed = 16.0;
        world.widget.update(elapsed);
        allocations += g_allocations.load() - before;
        ++frames;
    }
    state.counters["allocations/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["busy"] = world.widget.isBusy() ? 1.0 : 0.0;
}
BENCHMARK(BM_LandscapeSteadyFrame);

// Where a steady frame's allocations come from, part by part.
void BM_LandscapeSteadyFrameParts(benchmark::State& state) {
    World world;
    auto panes = world.widget.sidePanes();
    Widget* parts[] = {panes[0].first, panes[0].second, panes[1].first, panes[1].second};
    long flow = 0, widgets[4] = {0, 0, 0, 0}, frames = 0;
    for (auto _ : state) {
        long before = g_allocations.load();
        double elapsed = 16.0;
        world.application->getGameFlow()->update(elapsed);
        flow += g_allocations.load() - before;
        for (int i = 0; i < 4; ++i) {
            before = g_allocations.load();
            elapsed = 16.0;
            parts[i]->update(elapsed);
            widgets[i] += g_allocations.load() - before;
        }
        ++frames;
    }
    state.counters["flow"] = static_cast<double>(flow) / frames;
    state.counters["grid"] = static_cast<double>(widgets[0] + widgets[2]) / frames;
    state.counters["pane"] = static_cast<double>(widgets[1] + widgets[3]) / frames;
}
BENCHMARK(BM_LandscapeSteadyFrameParts);

void BM_LandscapeLayOutGroupOfTen(benchmark::State& state) {
    World world;
    BaseGroupLandscapeWidgetElements* pane = world.widget.sidePanes()[0].second;
    for (auto _ : state) pane->setGroup("Basics");
    state.counters["slots"] = static_cast<double>(pane->elementImages().size());
}
BENCHMARK(BM_LandscapeLayOutGroupOfTen);

}  // namespace

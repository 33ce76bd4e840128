// The portrait play screen's frame on the recording backend over a generated
// episode of 27 opened groups: a steady frame with two panels of ten
// elements (update, then draw), and a frame in the middle of the transition
// that brings the 27 grid images back (every image interpolated). The steady
// update reports its heap allocations per frame, which should be 0.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "AllocationCounter.h"
#include "app/Application.h"
#include "core/Device.h"
#include "kit/RecordingGraphicsBackend.h"
#include "kit/ofGraphics.h"
#include "media/ElementImagesManager2.h"
#include "media/ScreenScaler.h"
#include "platform/win/WinDevice.h"
#include "screens/LayoutGroups.h"
#include "../tests/core/FileText.h"
#include "widgets/GroupImagesManager.h"

namespace {

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// 27 groups; the first two hold ten elements, the others one.
void writeEpisode(const std::string& root) {
    std::filesystem::create_directories(root + "/data/games/groups");
    writeFileText(root + "/data/pellix_morv.xml",
                  "<Game><Package name=\"groups\" file=\"games/groups/episode.xml\" unlocked=\"1\"/></Game>");
    std::string elements = "<Elements>";
    std::string start;
    for (int group = 1; group <= 27; ++group)
        for (int element = 0; element < (group <= 2 ? 10 : 1); ++element) {
            const std::string name = "e" + twoDigits(group) + "_" + twoDigits(element);
            elements += "<Element group=\"g" + twoDigits(group) + "\">" + name + "</Element>";
            start += "<Element>" + name + "</Element>";
        }
    writeFileText(root + "/data/games/groups/elements.xml", elements + "</Elements>");
    writeFileText(root + "/data/games/groups/reactions.csv", "e01_00,e02_00,e03_00\n");
    writeFileText(root + "/data/games/groups/episode.xml",
                  "<Episode><Layout></Layout><Elements>elements.xml</Elements>"
                  "<Reactions type=\"csv\">reactions.csv</Reactions><GameType>main</GameType>"
                  "<Save>groups_save.xml</Save><Start>" + start + "</Start></Episode>");
}

class World {
public:
    World() {
        char pattern[] = "/tmp/pk_bench_groups_XXXXXX";
        m_root = mkdtemp(pattern);
        writeEpisode(m_root);
        m_previous = ofSetGraphicsBackend(std::make_unique<RecordingGraphicsBackend>());
        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
        ScreenScaler::instance().setDesignSize(1024, 768);
        application = std::make_unique<Application>();
        application->setResourceFolder(m_root);
        application->setDataFolder(m_root);
        setApplication(application.get());
        application->initConfig();
        application->getGameFlow()->init();
        application->runMainThreadTasks();
        application->getGameFlow()->setCurrentGame("groups");
        application->getGroupImagesManager()->largestSize = ofPoint(200, 160);
        application->getElementImagesManager()->largestStateImage = ofPoint(60, 80);
    }
    ~World() {
        application.reset();
        setApplication(nullptr);
        installDevice(nullptr);
        ofSetGraphicsBackend(std::move(m_previous));
        std::filesystem::remove_all(m_root);
    }
    static void frame(LayoutGroups& screen, double ms) {
        double elapsed = ms;
        screen.update(elapsed);
    }
    // Two panels of ten: the grid has left.
    static void showTwoPanels(LayoutGroups& screen) {
        screen.enter();
        for (int i = 0; i < 3; ++i) frame(screen, 100.0);
        screen.openFirstPanel("g01");
        for (int i = 0; i < 3; ++i) frame(screen, 100.0);
        screen.addSecondPanel("g02");
        for (int i = 0; i < 3; ++i) frame(screen, 100.0);
    }

    std::unique_ptr<Application> application;

private:
    std::string m_root;
    std::unique_ptr<GraphicsBackend> m_previous;
};

void BM_LayoutGroupsSteadyFrame(benchmark::State& state) {
    World world;
    {
        LayoutGroups screen;
        World::showTwoPanels(screen);
        long allocations = 0;
        for (auto _ : state) {
            const long before = g_allocations.load();
            World::frame(screen, 16.0);
            allocations += g_allocations.load() - before;
            screen.draw();
        }
        state.counters["update_allocations_per_frame"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
        screen.leave();
    }
}
BENCHMARK(BM_LayoutGroupsSteadyFrame);

// The grid coming back between two closing panels, held at its start: a
// frame of no time never ends the transition.
void BM_LayoutGroupsMidTransitionFrame(benchmark::State& state) {
    World world;
    {
        LayoutGroups screen;
        World::showTwoPanels(screen);
        screen.closeBothPanels();
        World::frame(screen, 100.0);
        for (auto _ : state) {
            World::frame(screen, 0.0);
            screen.draw();
        }
        screen.leave();
    }
}
BENCHMARK(BM_LayoutGroupsMidTransitionFrame);

// A drag copy moved back and forth over the two panels of ten: the copy
// placed, both panels hit-tested at its centre, the drag event sent.
void BM_LayoutGroupsDragMove(benchmark::State& state) {
    World world;
    {
        LayoutGroups screen;
        World::showTwoPanels(screen);
        const ofRectangle from = screen.firstPanel().elements()[0].image->getFrame();
        const ofRectangle to = screen.secondPanel().elements()[9].image->getFrame();
        screen.touchDown(ofPoint(from.x + from.width / 2, from.y + from.height / 2));
        bool there = false;
        for (auto _ : state) {
            const ofRectangle& at = there ? from : to;
            screen.touchMoved(ofPoint(at.x + at.width / 2, at.y + at.height / 2));
            there = !there;
        }
        screen.touchCancelled(ofPoint());
        screen.leave();
    }
}
BENCHMARK(BM_LayoutGroupsDragMove);

// One combine from the pair's names to the posted "REACTION_ELEMENTS" (the
// game performs and saves the reaction each time).
void BM_LayoutGroupsPerformReaction(benchmark::State& state) {
    World world;
    {
        LayoutGroups screen;
        World::showTwoPanels(screen);
        const int32_t first = screen.firstPanel().indexOfElement("e01_00");
        const int32_t second = screen.secondPanel().indexOfElement("e02_00");
        for (auto _ : state) {
            screen.performReaction(&screen.firstPanel(), first, &screen.secondPanel(), second);
            benchmark::DoNotOptimize(world.application->messageQueue.popMessage("REACTION_ELEMENTS"));
        }
        screen.leave();
    }
}
BENCHMARK(BM_LayoutGroupsPerformReaction);

}  // namespace

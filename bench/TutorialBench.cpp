// A frame of three tutorial arrows swaying in one container (update only;
// heap allocations per frame as a counter, which should read 0), and the
// tutorial manager's screen change over ten tutorials, half of which start
// and stop on every change.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <tinyxml.h>

#include "AllocationCounter.h"
#include "menus/TurorialMng.h"
#include "menus/TutorialArrow.h"

namespace {

void BM_TutorialArrowsFrame(benchmark::State& state) {
    Widget container("container");
    const char* kinds[] = {"<TutorialArrow speed=\"1.5 0 0\" amp=\"6\"/>", "<TutorialArrow speed=\"0 1.5 0\" amp=\"6\"/>",
                           "<TutorialArrow speed=\"1 0.5 0\" amp=\"4\"/>"};
    for (int i = 0; i < 3; ++i) {
        TiXmlDocument document;
        document.Parse(kinds[i]);
        auto* arrow = new TutorialArrow("arrow" + std::to_string(i));
        arrow->setOwned(true);
        arrow->loadFromXml("bench.xml", document.RootElement());
        arrow->offset = ofPoint(10, 20, 0);
        container.addChild(arrow, 2000, true);
        arrow->enter();
        arrow->setPositionPoint(ofPoint(100.0f * i, 200, 0));
    }
    double elapsed = 16.0;
    container.update(elapsed);
    long frames = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        double frame = 16.0;
        container.update(frame);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(frames ? frames : 1));
}
BENCHMARK(BM_TutorialArrowsFrame);

class QuietTutorial : public ATutorial {
public:
    using ATutorial::ATutorial;
};

void BM_TutorialsOnScreen(benchmark::State& state) {
    TurorialMng& manager = TurorialMng::instance();
    for (int i = 0; i < 10; ++i)
        manager.addTutorial(std::make_unique<QuietTutorial>(i % 2 ? "Planet" : "Groups", "tut_" + std::to_string(i)));
    const std::string screens[] = {"Planet", "Groups"};
    size_t next = 0;
    for (auto _ : state) {
        manager.onScreen(screens[next]);
        next ^= 1;
    }
    benchmark::DoNotOptimize(manager.activeTutorialCount());
    manager.resetAll();
    manager.deleteAll();
}
BENCHMARK(BM_TutorialsOnScreen);

} // namespace

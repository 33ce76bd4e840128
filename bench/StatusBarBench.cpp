// A steady frame of the status bar: the elements, groups and progress
// counters and the light meter with its low-light pulse playing, over the
// shipped games list. Recorded: heap allocations per frame (a steady frame
// should make none) and the time of update plus draw on the recording
// backend (the recording itself allocates, so drawing is timed, not
// counted).

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include "AllocationCounter.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "animation/AnimationController.h"
#include "app/Application.h"
#include "core/Device.h"
#include "game/GameFlow.h"
#include "kit/RecordingGraphicsBackend.h"
#include "kit/ofGraphics.h"
#include "platform/win/WinDevice.h"
#include "screens/StatusBarCounters.h"
#include "../tests/ui/OwnedChild.h"
#include "ui/Label.h"
#include "ui/ProgressBarWidget.h"
#include "ui/YButton.h"

namespace {

template <class Counter>
Counter* addCounter(Widget& bar, const std::string& alias) {
    auto* counter = new Counter();
    counter->setOwned(true);
    TiXmlElement element("Counter");
    element.SetAttribute("alias", alias);
    counter->loadFromXml("", &element);
    addOwnedChild<Label>(*counter, "value");
    bar.addChild(counter);
    return counter;
}

void BM_StatusBarSteadyFrame(benchmark::State& state) {
    auto recorder = std::make_unique<RecordingGraphicsBackend>();
    RecordingGraphicsBackend* backend = recorder.get();
    std::unique_ptr<GraphicsBackend> previous = ofSetGraphicsBackend(std::move(recorder));
    installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
    char pattern[] = "/tmp/pk_statusbar_bench_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    {
        Application application;
        application.setResourceFolder(PK_DATA_DIR);
        application.setDataFolder(folder);
        setApplication(&application);
        application.initConfig();
        application.getGameFlow()->init();

        Widget bar("status_bar");
        addCounter<StatusBarElements>(bar, "%s/%s");
        addCounter<StatusBarGroups>(bar, "%s/%s");
        auto* progress = addCounter<StatusBarProgress>(bar, "%s%%");
        (void)progress;
        auto* meter = new StatusBarPentagram();
        meter->setOwned(true);
        addOwnedChild<ProgressBarWidget>(*meter, "pentagram_progress");
        addOwnedChild<Label>(*meter, "pentagram_stat");
        addOwnedChild<Label>(*meter, "pentagram_more");
        addOwnedChild<YButton>(*meter, "pentagram_btn");
        auto* flashOn = addOwnedChild<AnimationController>(*meter, "flash_on");
        addOwnedChild<AnimationController>(*meter, "flash_off");
        flashOn->setAutoPlay(false);
        bar.addChild(meter);
        bar.enter();
        meter->refreshLightState(5.0);

        // Settle: the first frames lay the labels out.
        for (int i = 0; i < 3; ++i) {
            double elapsed = 16.0;
            bar.update(elapsed);
            bar.draw();
            backend->clearCommands();
        }
        long allocations = 0;
        long frames = 0;
        for (auto _ : state) {
            const long before = g_allocations.load();
            double elapsed = 16.0;
            bar.update(elapsed);
            allocations += g_allocations.load() - before;
            // The recording backend keeps every command it is given, with
            // its values on the heap; only the widgets' own work is counted.
            bar.draw();
            ++frames;
            state.PauseTiming();
            backend->clearCommands();
            state.ResumeTiming();
        }
        state.counters["allocations/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
        state.counters["flash_on_playing"] = flashOn->isPlaying() ? 1.0 : 0.0;
        bar.leave();
        setApplication(nullptr);
    }
    installDevice(nullptr);
    ofSetGraphicsBackend(std::move(previous));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StatusBarSteadyFrame);

}  // namespace

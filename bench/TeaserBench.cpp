// A frame of the shipped teaser screen once its stages have run, with 20
// motions on its pictures, and a frame of the shipped credits screen as its
// slide show cycles (update only; heap allocations per frame as a counter).

#include <benchmark/benchmark.h>

#include <string>

#include <tinyxml.h>

#include "AllocationCounter.h"
#include "BenchApplication.h"
#include "menus/LayoutCredits.h"
#include "menus/LayoutTeaser.h"

namespace {

void BM_TeaserFrameTwentyMotions(benchmark::State& state) {
    BenchApplication world;
    LayoutTeaser teaser;
    teaser.setXmlFile("teaser/quest_1_teaser.xml");
    teaser.enter();
    teaser.didAppear();
    // Up to 2000 frames of 16 ms (32 simulated seconds) let the stages run out; the cap ends the
    // loop even if the teaser never reports finished.
    for (int i = 0; i < 2000 && !teaser.isFinished(); ++i) {
        double frame = 16.0;
        teaser.update(frame);
    }
    // Emptying the motions first means only the 20 added below are timed, and the size check
    // further down counts them alone.
    teaser.getMotions().clear();
    const char* kinds[] = {"rotate_sin", "move_sin", "scale_sin", "rotate_speed", "move_speed"};
    for (int i = 0; i < 20; ++i) {
        TiXmlElement action("Action");
        // i % 5 runs through the five kinds four times each, and odd and even i alternate between
        // the two pictures.
        action.SetAttribute("name", kinds[i % 5]);
        action.SetAttribute("item", i % 2 ? "moon" : "ribbon");
        action.SetAttribute("speed", "0.5");
        action.SetAttribute("speed_x", "0.5");
        action.SetAttribute("amp", "0.05");
        action.SetAttribute("amp_x", "4");
        teaser.runAction(&action);
    }
    // A skip raised before the loop makes the timed loop run no iterations, which leaves frames at
    // 0.
    if (teaser.getMotions().size() != 20) state.SkipWithError("the shipped teaser lacks its pictures");
    long frames = 0;
    // The baseline is read after setup, so the counter holds only allocations made inside the
    // timed frames.
    const long before = g_allocations.load();
    for (auto _ : state) {
        double frame = 16.0;
        teaser.update(frame);
        ++frames;
    }
    // frames ? frames : 1 keeps a skipped run from dividing by zero.
    state.counters["allocations_per_frame"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(frames ? frames : 1));
    teaser.leave();
}
BENCHMARK(BM_TeaserFrameTwentyMotions);

void BM_CreditsFrame(benchmark::State& state) {
    BenchApplication world;
    LayoutCredits credits;
    credits.setXmlFile("credits.xml");
    credits.enter();
    credits.didAppear();
    if (credits.getItems().empty()) state.SkipWithError("no shipped credits");
    long frames = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        double frame = 16.0;
        credits.update(frame);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(frames ? frames : 1));
    credits.leave();
}
BENCHMARK(BM_CreditsFrame);

}  // namespace

// One frame's update of 1,000 running widget effectors in a group (fades,
// dips, moves in several modes, frame scales and scale pulses over 1,000
// widgets), and the whole life of a group whose members finish and leave.
// The counter allocations_per_frame should stay 0: a steady frame of running
// effectors allocates nothing.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "animation/EffectorGroup.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/EffectorWidgetScale.h"
#include "ui/Widget.h"

namespace {

constexpr int kCount = 1000;
// Long enough never to end while the benchmark runs.
constexpr double kForever = 1e12;

EffectorWidget* makeEffector(int i, Widget* target) {
    EffectorWidget* e = nullptr;
    switch (i % 5) {
    case 0: {
        auto* a = new EffectorWidgetAlpha;
        a->from = 0.0f;
        a->to = 1.0f;
        e = a;
        break;
    }
    case 1: {
        auto* a = new EffectorWidgetAlphaAmp;
        a->from = 1.0f;
        a->amp = 0.5f;
        e = a;
        break;
    }
    case 2: {
        auto* m = new EffectorWidgetMove;
        m->to = ofPoint(300, 200, 0);
        m->mode = i % 2 ? "to" : "ftx";
        e = m;
        break;
    }
    case 3: {
        auto* s = new EffectorWidgetScale;
        s->from = 0.5f;
        e = s;
        break;
    }
    default: {
        auto* s = new EffectorWidgetScaleAmp;
        s->amp = 0.2f;
        e = s;
        break;
    }
    }
    e->setTarget(target);
    e->duration = kForever;
    e->easing = Effector::easingByName(i % 3 ? "fullarc" : "sindiminish");
    return e;
}

void BM_GroupOfRunningWidgetEffectors(benchmark::State& state) {
    Widget root("root");
    for (int i = 0; i < kCount; ++i) {
        auto* w = new Widget;
        w->setOwned(true);
        w->setFrame(ofRectangle(static_cast<float>(i % 40) * 25, static_cast<float>(i / 40) * 30, 20, 20));
        root.addChild(w, 0, false);
    }
    EffectorGroup group;
    for (int i = 0; i < kCount; ++i) group.add(makeEffector(i, root.getChildren()[static_cast<size_t>(i)]));
    // The first frames resolve modes and base frames; steady from then on.
    for (int i = 0; i < 3; ++i) {
        double delta = 16.0;
        group.update(delta);
    }
    const long before = g_allocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        double delta = 16.0;
        group.update(delta);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames ? frames : 1);
    state.counters["effectors"] = static_cast<double>(group.size());
    state.SetItemsProcessed(frames * kCount);
}
BENCHMARK(BM_GroupOfRunningWidgetEffectors);

// 1,000 moves of 1 to 100 frames: build the group, run it empty, delete it.
void BM_GroupRunsToEmpty(benchmark::State& state) {
    Widget root("root");
    for (int i = 0; i < kCount; ++i) {
        auto* w = new Widget;
        w->setOwned(true);
        root.addChild(w, 0, false);
    }
    for (auto _ : state) {
        EffectorGroup group;
        for (int i = 0; i < kCount; ++i) {
            Widget* w = root.getChildren()[static_cast<size_t>(i)];
            group.add(EffectorWidgetMove::create(w, ofPoint(10, 10, 0), 0.0f,
                                                 static_cast<float>(1 + i % 100) * 0.016f, nullptr));
        }
        int frames = 0;
        while (!group.empty()) {
            double delta = 16.0;
            group.update(delta);
            ++frames;
        }
        benchmark::DoNotOptimize(frames);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_GroupRunsToEmpty);

}  // namespace

// Ten shipped mascots playing "idle", updated and drawn each frame through
// the device's vertex buffers, and one 500 ms key-frame update over 20
// targets. The mascots draw into a counting backend for the timing and the
// heap figure (allocs_after_first_frame: allocations made by frames after the
// first; a steady frame should make none), and once into the recording
// backend for draw_calls (batches) and blend_switches per frame.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchScreen.h"
#include "animation/SkeletonWidget.h"
#include "animation/YAnim.h"
#include "kit/RecordingGraphicsBackend.h"

namespace {

constexpr int kMascots = 10;
constexpr int kTargets = 20;

// The shared screen with the mascots entered, drawn into the given backend.
struct Scene : BenchScreen {
    explicit Scene(std::unique_ptr<GraphicsBackend> backend) : BenchScreen(std::move(backend)) {
        TiXmlDocument layout;
        layout.Parse(R"(<SkeletonWidget atlas="/skeleton/mascot.atlas" data="skeleton/mascot.json">
                        <Scenario>[{"id": "play", "ani": "idle", "loop": true}]</Scenario></SkeletonWidget>)");
        root.setFrame(ofRectangle(0, 0, 1024, 768));
        for (int i = 0; i < kMascots; ++i) {
            auto* mascot = new SkeletonWidget();
            mascot->loadFromXml("bench.xml", layout.RootElement());
            mascot->setPosition(100.0f + 80.0f * i, 400.0f);
            mascot->setOwned(true);
            root.addChild(mascot);
        }
        root.enter();
    }
    void frame() { BenchScreen::frame(1000.0 / 60.0); }
};

void BM_TenMascotsAFrame(benchmark::State& state) {
    long drawCalls = 0, blendSwitches = 0;
    {
        Scene recorded(std::make_unique<RecordingGraphicsBackend>());
        auto* recorder = static_cast<RecordingGraphicsBackend*>(recorded.drawing);
        recorded.frame();
        recorder->clearCommands();
        recorded.frame();
        for (const GraphicsCommand& command : recorder->commands()) {
            if (command.kind == GraphicsCommandKind::Batch) ++drawCalls;
            if (command.kind == GraphicsCommandKind::Blend) ++blendSwitches;
        }
    }
    Scene scene(std::make_unique<CountingBackend>());
    scene.frame();
    // Counted over frames of their own: the timing loop's figure would carry
    // the benchmark library's allocations too.
    constexpr int kCountedFrames = 100;
    const long before = g_allocations.load();
    for (int i = 0; i < kCountedFrames; ++i) scene.frame();
    const long allocations = g_allocations.load() - before;
    for (auto _ : state) scene.frame();
    state.counters["draw_calls"] = double(drawCalls);
    state.counters["blend_switches"] = double(blendSwitches);
    state.counters["allocs_after_first_frame"] = double(allocations) / kCountedFrames;
}
BENCHMARK(BM_TenMascotsAFrame);

// 20 widgets, each the target of a position, a scale and a colour track and
// one frame a second over ten seconds.
void BM_KeyFrameUpdate500ms(benchmark::State& state) {
    std::vector<std::unique_ptr<Widget>> widgets;
    YAnim animation;
    for (int t = 0; t < kTargets; ++t) {
        widgets.push_back(std::make_unique<Widget>());
        for (int kind = 0; kind < 3; ++kind) {
            auto target = std::make_unique<YTarget>();
            target->setWidget(widgets.back().get());
            for (int second = 0; second <= 10; ++second) {
                std::unique_ptr<YAniFrame> frame;
                if (kind == 0) {
                    auto position = std::make_unique<YPositionFrame>();
                    position->position = ofPoint(float(second * 10 + t), float(t), 0.0f);
                    frame = std::move(position);
                } else if (kind == 1) {
                    auto scale = std::make_unique<YScaleFrame>();
                    scale->scale = ofPoint(1.0f + second * 0.1f, 1.0f, 0.0f);
                    frame = std::move(scale);
                } else {
                    auto color = std::make_unique<YColorFrame>();
                    color->color = second % 2 ? 0xFFFFFFFFu : 0x80FF8040u;
                    frame = std::move(color);
                }
                frame->time = second * 1000.0;
                target->addFrame(std::move(frame));
            }
            animation.addTarget(std::move(target));
        }
    }
    animation.rearm();
    const long before = g_allocations.load();
    animation.update(500.0);
    const long allocations = g_allocations.load() - before;
    for (auto _ : state) {
        animation.update(500.0);
        if (animation.time > 9000.0) animation.rearm();
    }
    state.counters["allocs_per_update"] = double(allocations);
}
BENCHMARK(BM_KeyFrameUpdate500ms);

}  // namespace

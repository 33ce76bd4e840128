// Update and draw of a steady 2,001-widget tree (40 clipped panels of 50
// anchored, tinted, partly turned widgets) through the recording backend, so
// that the figures are the tree's own work and not a driver's. Counters say
// how many matrices were recomputed and how many layouts ran per frame: a
// steady frame should need none of either.

#include <benchmark/benchmark.h>

#include <memory>

#include "kit/RecordingGraphicsBackend.h"
#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"
#include "ui/Widget.h"

namespace {

uint64_t s_layoutRuns = 0;

class BenchWidget : public Widget {
public:
    explicit BenchWidget(uint32_t fill) : m_fill(fill) {}
    void drawSelf() override {
        ofSetHexColor(static_cast<int>(m_fill));
        ScreenScaler::instance().drawRect(0, 0, m_localBounds.width, m_localBounds.height);
    }
    void layoutChildren() override {
        ++s_layoutRuns;
        Widget::layoutChildren();
    }

private:
    uint32_t m_fill;
};

std::unique_ptr<Widget> buildTree() {
    auto root = std::make_unique<BenchWidget>(0xFF202020u);
    root->setFrame(ofRectangle(0, 0, 1024, 768));
    for (int p = 0; p < 40; ++p) {
        auto* panel = new BenchWidget(0xFF404040u);
        panel->setOwned(true);
        panel->setFrame(ofRectangle(static_cast<float>((p % 8) * 128), static_cast<float>((p / 8) * 150), 120, 140));
        panel->setClip(Widget::kClipBounds);
        panel->setAlignHorizontal(p % 2 == 0);
        root->addChild(panel, p, false);
        for (int c = 0; c < 49; ++c) {
            auto* leaf = new BenchWidget(0xFF000000u | static_cast<uint32_t>(c * 5 << 8));
            leaf->setOwned(true);
            leaf->setFrame(ofRectangle(0, 0, 10, 12));
            leaf->setAnchor(Widget::kAnchorWholeUnits | Widget::kAnchorLeft | Widget::kAnchorTop);
            leaf->setColor(0xC0FFFFFFu);
            if (c % 7 == 0) leaf->getTransform().setRotation(15.0f);
            if (c % 5 == 0) leaf->setScale(1.5f);
            panel->addChild(leaf, c, false);
        }
        panel->addChild(nullptr, 0, true);
    }
    root->addChild(nullptr, 0, true);
    return root;
}

struct Scene {
    Scene() {
        auto recorder = std::make_unique<RecordingGraphicsBackend>();
        backend = recorder.get();
        previous = ofSetGraphicsBackend(std::move(recorder));
        ScreenScaler& scaler = ScreenScaler::instance();
        scaler.setDesignSize(1024, 768);
        scaler.setWindowSize(1366, 768);
        root = buildTree();
        // The first frame places everything and computes the matrices.
        double elapsed = 16.0;
        root->update(elapsed);
        root->draw();
        backend->clearCommands();
    }
    ~Scene() {
        root.reset();
        ofSetGraphicsBackend(std::move(previous));
    }
    std::unique_ptr<Widget> root;
    RecordingGraphicsBackend* backend = nullptr;
    std::unique_ptr<GraphicsBackend> previous;
};

void perFrame(benchmark::State& state, uint64_t matricesBefore, uint64_t layoutsBefore) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["matrices/frame"] =
        static_cast<double>(WidgetTransform::recomputeCount() - matricesBefore) / frames;
    state.counters["layouts/frame"] = static_cast<double>(s_layoutRuns - layoutsBefore) / frames;
}

void BM_SteadyUpdate(benchmark::State& state) {
    Scene scene;
    const uint64_t matrices = WidgetTransform::recomputeCount();
    const uint64_t layouts = s_layoutRuns;
    for (auto _ : state) {
        double elapsed = 16.0;
        scene.root->update(elapsed);
    }
    perFrame(state, matrices, layouts);
}

void BM_SteadyDraw(benchmark::State& state) {
    Scene scene;
    const uint64_t matrices = WidgetTransform::recomputeCount();
    const uint64_t layouts = s_layoutRuns;
    size_t commands = 0;
    for (auto _ : state) {
        scene.root->draw();
        commands = scene.backend->commands().size();
        // The recorder's list is the test double's cost; keep it from growing.
        scene.backend->clearCommands();
    }
    perFrame(state, matrices, layouts);
    state.counters["commands/frame"] = static_cast<double>(commands);
}

}  // namespace

BENCHMARK(BM_SteadyUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyDraw)->Unit(benchmark::kMicrosecond);

// A scroll view of 500 children flung from its top (update and draw per
// frame, children drawn, heap allocations after the first frame) and a
// radial progress bar at 100 % (draw calls and allocations per frame). The
// backend draws nothing and counts draw calls, so the figures are the
// widgets' own work.

#include <benchmark/benchmark.h>

#include <memory>

#include <tinyxml.h>

#include "AllocationCounter.h"
#include "BenchScreen.h"
#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"
#include "ui/RadialProgressBarWidget.h"
#include "ui/ScrollView.h"

namespace {

// A child that fills its bounds, as a list row would.
class Row : public Widget {
public:
    void drawSelf() override {
        ++s_drawn;
        ofSetHexColor(static_cast<int>(0xFF3060A0u));
        ScreenScaler::instance().drawRect(0, 0, m_localBounds.width, m_localBounds.height);
    }
    static long s_drawn;
};
long Row::s_drawn = 0;

using Scene = BenchScreen;

void BM_ScrollViewFling(benchmark::State& state) {
    Scene scene;
    // As a layout file makes it: vertical only.
    TiXmlDocument document;
    document.Parse("<ScrollView x=\"100\" y=\"50\" width=\"300\" height=\"600\"/>");
    ScrollView list;
    list.loadFromXml("bench.xml", document.RootElement());
    for (int i = 0; i < 500; ++i) {
        auto* row = new Row();
        row->setOwned(true);
        row->setFrame(ofRectangle(0, 0, 300, 48));
        list.addChild(row, 0, false);
    }
    list.addChild(nullptr, 0, true);
    list.enter();
    auto fling = [&] {
        // A flick upwards at 6000 units a second.
        list.getContent()->setPosition(0, 0);
        list.touchDown(ofPoint(200, 300));
        double elapsed = 16.0;
        list.update(elapsed);
        list.touchMoved(ofPoint(200, 204));
        list.touchUp(ofPoint(200, 204));
    };
    fling();
    double elapsed = 16.0;
    list.update(elapsed);
    list.draw();
    const long allocations = g_allocations.load();
    const long drawnBefore = Row::s_drawn;
    long frames = 0;
    for (auto _ : state) {
        // Glide for about two seconds, then fling again.
        if (++frames % 120 == 0) fling();
        double step = 16.0;
        list.update(step);
        list.draw();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["children drawn/frame"] = static_cast<double>(Row::s_drawn - drawnBefore) / n;
    state.counters["allocations/frame"] = static_cast<double>(g_allocations.load() - allocations) / n;
    list.leave();
}

void BM_RadialProgressBarFull(benchmark::State& state) {
    Scene scene;
    RadialProgressBarWidget radial;
    radial.setFrame(ofRectangle(0, 0, 128, 128));
    ScalingImage* picture = scene.application.getImageManager()->acquireImage("interface/progress_radial.png");
    if (!picture) {
        state.SkipWithError("interface/progress_radial.png is missing");
        return;
    }
    radial.setTexture(picture);
    radial.setValue(1.0);
    radial.draw();
    const long allocations = g_allocations.load();
    const long calls = scene.counting()->drawCalls;
    for (auto _ : state) radial.draw();
    const double n = static_cast<double>(state.iterations());
    state.counters["draw calls/frame"] = static_cast<double>(scene.counting()->drawCalls - calls) / n;
    state.counters["allocations/frame"] = static_cast<double>(g_allocations.load() - allocations) / n;
    radial.clearTexture();
    scene.application.getImageManager()->releaseImage("interface/progress_radial.png");
}

}  // namespace

BENCHMARK(BM_ScrollViewFling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RadialProgressBarFull)->Unit(benchmark::kMicrosecond);

#pragma once
// What a frame benchmark stands on: the application with its image manager
// at the 1024x768 design size reading the shipped data, a root widget, and
// a backend of the benchmark's choice in place of the graphics context (by
// default one that draws nothing and counts draw calls).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "../tests/core/ScriptableDevice.h"
#include "AllocationCounter.h"
#include "CountingBackend.h"
#include "app/Application.h"
#include "kit/GraphicsBackend.h"
#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "platform/win/WinDevice.h"
#include "ui/Widget.h"

class BenchScreen {
public:
    explicit BenchScreen(std::unique_ptr<GraphicsBackend> backend = std::make_unique<CountingBackend>()) {
        drawing = backend.get();
        m_previous = ofSetGraphicsBackend(std::move(backend));
        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
        ScreenScaler::instance().setDesignSize(1024, 768);
        ScreenScaler::instance().setWindowSize(1024, 768);
        application.setResourceFolder(PK_DATA_DIR);
        setApplication(&application);
        application.createImageManager();
        application.getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
    }
    ~BenchScreen() {
        root.leave();
        root.removeAllChildren();
        application.getImageManager()->purgeUnused();
        setApplication(nullptr);
        installDevice(nullptr);
        ofSetGraphicsBackend(std::move(m_previous));
    }
    BenchScreen(const BenchScreen&) = delete;
    BenchScreen& operator=(const BenchScreen&) = delete;

    // One frame of the whole tree: update by elapsedMs, then draw.
    void frame(double elapsedMs = 16.0) {
        double elapsed = elapsedMs;
        root.update(elapsed);
        root.draw();
    }
    // Times one frame an iteration into the counting backend and reports
    // allocations_per_frame and quads_per_frame.
    void timeFrames(benchmark::State& state) {
        const long quadsBefore = counting()->quads;
        const long before = g_allocations.load();
        int64_t frames = 0;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        const double n = static_cast<double>(frames ? frames : 1);
        state.counters["allocations_per_frame"] = static_cast<double>(g_allocations.load() - before) / n;
        state.counters["quads_per_frame"] = static_cast<double>(counting()->quads - quadsBefore) / n;
    }
    // The counting backend, when that is the one drawn into.
    CountingBackend* counting() const { return dynamic_cast<CountingBackend*>(drawing); }

    Application application;
    Widget root{"screen"};
    GraphicsBackend* drawing = nullptr;

private:
    std::unique_ptr<GraphicsBackend> m_previous;
};

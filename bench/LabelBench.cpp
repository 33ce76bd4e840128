// A screen of 50 static labels (wrapped sentences, colour runs, one line
// each or several) updated and drawn for 600 frames through a backend that
// keeps textures and drops every drawing command, so that the figures are the
// labels' own work and not a driver's or a recorder's. The first frame lays everything out; the counters say how many
// wrapText and run layouts, and how many allocations, the 599 frames after it
// needed: a steady screen should need none.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "app/Application.h"
#include "kit/RecordingGraphicsBackend.h"
#include "kit/ofFontCharacterSet.h"
#include "kit/ofGraphics.h"
#include "media/FontManager.h"
#include "media/ScreenScaler.h"
#include "media/TextLayout.h"
#include "ui/Label.h"

namespace {

// The counters divide by kFrames - 1 (599), because the first frame of each run is left out of
// them.
constexpr int kLabels = 50;
constexpr int kFrames = 600;

// Labels cycle through these six texts by i % 6, so labels 0, 6, 12, … share the first sentence.
// The second text carries colour runs in {{color=…}} markup.
const char* const kTexts[] = {
    "Drop one element onto another to discover something new",
    "{{color=ff40c040}}Water{{/color}} and {{color=ffc04040}}Fire{{/color}} make steam",
    "Score",
    "A super|cali|fragi|listic word that has to break somewhere",
    "Hints_left_today: 3",
    "Tap anywhere to continue",
};

// Textures as the recorder keeps them; the frame's commands go nowhere.
class SilentBackend : public RecordingGraphicsBackend {
public:
    // Matrix, blend and scissor calls do nothing. Only setColor and the three draw entry points
    // bump counters, and draws feeds the draws/frame figure.
    void pushMatrix() override {}
    void popMatrix() override {}
    void translate(float, float, float) override {}
    void scale(float, float, float) override {}
    void rotate(float) override {}
    void multMatrix(const float*) override {}
    void setColor(float, float, float, float) override { ++colors; }
    void setBlendMode(BlendMode) override {}
    void setScissor(bool, int, int, int, int) override {}
    void drawQuad(const GraphicsVertex (&)[4], TextureId) override { ++draws; }
    void drawTriangles(const GraphicsVertex*, const uint32_t*, size_t, TextureId) override { ++draws; }
    void drawBatch(const BatchVertex*, size_t, TextureId) override { ++draws; }
    uint64_t draws = 0;
    uint64_t colors = 0;
};

// The labels sit in a grid of five 200-wide columns with 76-high rows. For example, label 7 is at
// (400, 76). Labels whose index is a multiple of three (0, 3, 6, …) get a frame height of 0, and
// the rest get 70.
std::unique_ptr<Widget> buildScreen() {
    auto screen = std::make_unique<Widget>();
    screen->setFrame(ofRectangle(0, 0, 1024, 768));
    for (int i = 0; i < kLabels; ++i) {
        auto* label = new Label();
        label->setOwned(true);
        label->setFont("small");
        label->setText(false, kTexts[i % 6]);
        label->setFrame(ofRectangle(static_cast<float>((i % 5) * 200), static_cast<float>((i / 5) * 76), 190,
                                    i % 3 == 0 ? 0.0f : 70.0f));
        screen->addChild(label, i, false);
    }
    screen->addChild(nullptr, 0, true);
    return screen;
}

// The raw pointer is kept so that draws can still be read after ownership of the backend has moved
// into the graphics layer.
void BM_StaticLabels(benchmark::State& state) {
    auto recorder = std::make_unique<SilentBackend>();
    SilentBackend* backend = recorder.get();
    std::unique_ptr<GraphicsBackend> previous = ofSetGraphicsBackend(std::move(recorder));
    ScreenScaler::instance().setDesignSize(1024, 768);
    ScreenScaler::instance().setWindowSize(1024, 768);
    {
        Application application;
        setApplication(&application);
        auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
        fonts->createFont("small", std::string(PK_DATA_DIR) + "/fonts/DejaVuSans-Bold.ttf", 18.0f, 22, false,
                          std::make_shared<ofFontCharacterSet>(""));
        application.setFontManager(std::move(fonts));

        uint64_t wrapTexts = 0;
        uint64_t wraps = 0;
        long allocations = 0;
        uint64_t draws = 0;
        // Each run builds and enters a fresh screen outside the timing, so each run's frame 0 pays
        // for the first layout.
        for (auto _ : state) {
            state.PauseTiming();
            std::unique_ptr<Widget> screen = buildScreen();
            screen->enter();
            state.ResumeTiming();
            for (int frame = 0; frame < kFrames; ++frame) {
                // The counter values at frame 1 are subtracted here and the values after frame 599
                // are added below, so each run contributes only frames 1 to 599. If wrapTextCalls
                // reads 120 at both points, that run adds 0.
                if (frame == 1) {
                    wrapTexts -= TextLayout::wrapTextCalls();
                    wraps -= TextLayout::wrapCalls();
                    allocations -= g_allocations.load();
                    draws -= backend->draws;
                }
                double elapsed = 16.0;
                screen->update(elapsed);
                screen->draw();
            }
            wrapTexts += TextLayout::wrapTextCalls();
            wraps += TextLayout::wrapCalls();
            allocations += g_allocations.load();
            draws += backend->draws;
            state.PauseTiming();
            screen.reset();
            state.ResumeTiming();
        }
        // frame_time is a rate over runs × 600 frames, inverted, so it reports time per frame. The
        // other per-frame figures divide by runs × 599.
        const double runs = static_cast<double>(state.iterations());
        state.counters["frame_time"] = benchmark::Counter(runs * kFrames, benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
        state.counters["wrapText_after_first"] = static_cast<double>(wrapTexts) / runs;
        state.counters["wrap_after_first"] = static_cast<double>(wraps) / runs;
        state.counters["allocs/frame"] = static_cast<double>(allocations) / (runs * (kFrames - 1));
        state.counters["draws/frame"] = static_cast<double>(draws) / (runs * (kFrames - 1));
        // The global application is cleared while the local Application still exists.
        setApplication(nullptr);
    }
    ofSetGraphicsBackend(std::move(previous));
}

}  // namespace

BENCHMARK(BM_StaticLabels)->Unit(benchmark::kMillisecond);

// Frames per second of drawing 1,000 tinted rectangles in a 1024x768 window
// (the software renderer under Xvfb), kept to compare later changes of the
// drawing path against. Run under xvfb-run -a -s "-screen 0 1366x768x24".

#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"
#include "kit/ofGraphics.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include "BenchWindow.h"

#include <cstdlib>

namespace {

void drawFrame(int rects) {
    glViewport(0, 0, 1024, 768);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ofSetupScreen(1024, 768);
    for (int i = 0; i < rects; ++i) {
        float x = static_cast<float>((i * 37) % 960);
        float y = static_cast<float>((i * 53) % 720);
        ofPushColor(255, 255, 255, 160 + i % 96);
        ofSetColor((i * 7) & 255, (i * 13) & 255, (i * 29) & 255);
        ofRect(x, y, 64, 48);
        ofPopColor();
    }
    glutSwapBuffers();
    glFinish();
}

void BM_TintedRectangles(benchmark::State& state) {
    if (!openBenchWindow()) {
        state.SkipWithError("no X display: run under xvfb-run -a");
        return;
    }
    int rects = static_cast<int>(state.range(0));
    for (auto _ : state) drawFrame(rects);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_TintedRectangles)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames per second of a 1024x768 window (the software renderer under Xvfb)
// drawing 200 tinted rectangles, with no post-processing pass and with one
// full-window tint pass (the frame copied, drawn back through the shader,
// and copied once more to finish). Run under
// xvfb-run -a -s "-screen 0 1366x768x24".

#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"
#include "kit/ofGraphics.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include "BenchWindow.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "media/PostProcessOGL.h"
#include "media/ScreenScaler.h"
#include "media/ShaderManager.h"
#include "platform/win/WinDevice.h"

namespace {

// The window, then the device and the shader files the pass needs.
bool openWindow() {
    static bool open = false;
    if (open) return true;
    if (!openBenchWindow()) return false;
    installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
    ShaderManager::setResourceResolver(
        [](const std::string& relative) { return std::string(PK_DATA_DIR) + "/" + relative; });
    ScreenScaler::instance().setWindowSize(1024, 768);
    open = true;
    return true;
}

void drawFrame(PostProcess& postProcess) {
    glViewport(0, 0, 1024, 768);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ofSetupScreen(1024, 768);
    postProcess.update();
    for (int i = 0; i < 200; ++i) {
        ofSetColor((i * 7) & 255, (i * 13) & 255, (i * 29) & 255);
        ofRect(static_cast<float>((i * 37) % 960), static_cast<float>((i * 53) % 720), 64, 48);
    }
    postProcess.runTasks();
    glutSwapBuffers();
    glFinish();
}

void BM_WindowFrame(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError("no X display: run under xvfb-run -a");
        return;
    }
    PostProcess* postProcess = PostProcess::instance();
    PostProcessTask tint;
    if (state.range(0) > 0) {
        // The tests' tint shader, a quarter of the way to red.
        tint.shader =
            ShaderManager::instance()->getShader(std::string(PK_DATA_DIR) + "/../tests/media/fixtures/shaders/Tint");
        tint.setConst("amount", 0.25f);
        postProcess->addPass(&tint);
    }
    for (auto _ : state) drawFrame(*postProcess);
    postProcess->removePass(&tint);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_WindowFrame)->ArgName("passes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

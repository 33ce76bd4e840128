// Three particle systems of 1,000 particles each, drawn twice (blend type 2)
// with the shipped soft dot: the update, and the draw through the recording
// backend (with its draw calls per frame) and through real OpenGL in a
// headless context (Mesa's software renderer), with the heap allocations of
// a steady frame after warm-up, which should be none. Particles live 0.5 to
// 1 s and are spawned 30 a frame, so records die and are reused all along.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/kit/EglContext.h"
#include "app/Application.h"
#include "kit/OpenGLBackend.h"
#include "kit/RecordingGraphicsBackend.h"
#include "media/ImageManager.h"
#include "animation/ParticleBatchedAPI.h"
#include "animation/ParticleSystem.h"
#include "utils/Random15.h"

#include "AllocationCounter.h"

namespace {

// Three systems, with emitters at x = 200, 500 and 800 (200 + 300 * i) and all at y = 384.
constexpr int kSystems = 3;

struct Scene {
    // Seeding srand15 with 11 before the emitters are built gives every run the same sequence of
    // spawned particles. The application is installed before setSprite loads the dot, and the 120
    // updates fill the systems before any timing starts.
    Scene() {
        application.setResourceFolder(PK_DATA_DIR);
        application.createImageManager();
        application.getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
        setApplication(&application);
        srand15(11);
        for (int i = 0; i < kSystems; ++i) {
            auto system = std::make_unique<ParticleSystem>();
            system->emitters.push_back(std::make_unique<ParticleEmitter>(system.get()));
            ParticleEmitter& emitter = *system->emitters.back();
            ParticleEmitterSettings& s = emitter.settings;
            s.maxParticles = 1000;
            s.numGenerateParticle = 30;
            s.timeForGenerate = 0.01f;
            s.minLifeTime = 0.5f;
            s.maxLifeTime = 1.0f;
            s.blendType = 2;
            s.posType = 1;
            s.posX = 200.0f + 300.0f * i;
            s.posY = 384.0f;
            s.quadRespSizeX = 300.0f;
            s.quadRespSizeY = 500.0f;
            emitter.setSprite("data/particles/gfx_spot_01.png", renderer);
            systems.push_back(std::move(system));
        }
        for (int frame = 0; frame < 120; ++frame) update();
    }
    ~Scene() {
        // The systems are cleared explicitly so they are freed while this application is still
        // installed. Members would otherwise be destroyed only after setApplication(nullptr) has
        // run.
        systems.clear();
        setApplication(nullptr);
    }
    void update() {
        for (auto& system : systems) system->update(1.6f);
    }
    void draw() {
        for (auto& system : systems) system->draw(renderer);
    }
    size_t live() const {
        // Only emitter 0 of each system is counted, because the constructor gives each system
        // exactly one emitter.
        size_t count = 0;
        for (const auto& system : systems) count += system->emitters[0]->liveCount();
        return count;
    }

    Application application;
    ParticleBatchedAPI renderer;
    std::vector<std::unique_ptr<ParticleSystem>> systems;
};

void BM_ParticleUpdate(benchmark::State& state) {
    // Updating needs no drawing, but a recording backend is still swapped in. The scene sits in an
    // inner block so it is destroyed before the previous backend is put back.
    auto recording = std::make_unique<RecordingGraphicsBackend>();
    auto previous = ofSetGraphicsBackend(std::move(recording));
    {
        Scene scene;
        const long before = g_allocations.load();
        for (auto _ : state) scene.update();
        // The allocation count is taken once across every timed update and divided by the
        // iteration count, so this counter is the mean per frame rather than any single frame's
        // figure.
        state.counters["allocations/frame"] =
            static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
        state.counters["particles"] = static_cast<double>(scene.live());
    }
    ofSetGraphicsBackend(std::move(previous));
}

void BM_ParticleDrawRecording(benchmark::State& state) {
    auto owned = std::make_unique<RecordingGraphicsBackend>();
    // The raw pointer is kept before ownership moves into ofSetGraphicsBackend, so the benchmark
    // can still read and clear the recorded commands.
    RecordingGraphicsBackend* recording = owned.get();
    auto previous = ofSetGraphicsBackend(std::move(owned));
    {
        Scene scene;
        double drawCalls = 0.0;
        for (auto _ : state) {
            // The commands are cleared and drawCalls is reset on every iteration, so the counter
            // reports the number of Batch commands in the last drawn frame only.
            recording->clearCommands();
            scene.draw();
            drawCalls = 0.0;
            for (const GraphicsCommand& command : recording->commands())
                if (command.kind == GraphicsCommandKind::Batch) drawCalls += 1.0;
        }
        state.counters["draw calls/frame"] = drawCalls;
        state.counters["particles"] = static_cast<double>(scene.live());
    }
    ofSetGraphicsBackend(std::move(previous));
}

void BM_ParticleFrameOpenGL(benchmark::State& state) {
    EglContext& gl = EglContext::shared();
    if (!gl.ok()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    Scene scene;
    // Three untimed frames and a glFinish let the first draws' setup complete before the
    // allocation baseline is read.
    for (int i = 0; i < 3; ++i) {
        scene.update();
        scene.draw();
    }
    glFinish();
    const long before = g_allocations.load();
    for (auto _ : state) {
        gl.beginFrame();
        scene.update();
        scene.draw();
        // glFinish waits for the GPU to finish, so each timed iteration includes the rendering
        // itself and not just issuing the commands.
        glFinish();
    }
    state.counters["allocations/frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["particles"] = static_cast<double>(scene.live());
}

}  // namespace

BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleDrawRecording)->Unit(benchmark::kMicrosecond);
// Milliseconds are used here because each OpenGL frame includes the GPU work.
BENCHMARK(BM_ParticleFrameOpenGL)->Unit(benchmark::kMillisecond);

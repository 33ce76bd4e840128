// What the picture cache costs the main thread per acquire of a 1024x768
// RGBA picture: cold (decode and upload), after the loader decoded it
// (upload only), and meeting a decode in progress (waiting in 5 ms polls);
// how many such pictures the loader decodes per second; and a frame of 1,000
// quads over two cached pictures through the vertex buffer, with its draw
// calls and heap allocations. The picture is made once per run with
// ImageMagick; textures live in a headless OpenGL context (Mesa's software
// renderer).

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <unistd.h>

#include "../tests/kit/EglContext.h"
#include "../tests/media/QuadRequests.h"
#include "kit/RecordingGraphicsBackend.h"
#include "media/ImageLoaderThread.h"
#include "media/ImageManager.h"
#include "media/OGLVertexBuffer.h"
#include "media/ScalingImage.h"

#include "AllocationCounter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCopies = 16;

// An image set "full" holding p0.png ... p15.png, made once and removed at exit.
struct PictureSet {
    PictureSet() {
        root = fs::temp_directory_path() / ("pk_cache_bench_" + std::to_string(getpid()));
        const fs::path folder = root / "resolution/full";
        fs::create_directories(folder);
        const std::string first = (folder / "p0.png").string();
        const std::string command = "convert -seed 7 -size 1024x768 plasma:fractal -alpha set -channel A "
                                    "-evaluate set 80% +channel PNG32:'" + first + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            ok = false;
            return;
        }
        for (int i = 1; i < kCopies; ++i) fs::copy_file(first, folder / ("p" + std::to_string(i) + ".png"));
    }
    ~PictureSet() { fs::remove_all(root); }
    fs::path root;
    bool ok = true;
};

const PictureSet& pictures() {
    static PictureSet made;
    return made;
}

std::unique_ptr<ImageManager> makeManager() {
    const std::string base = pictures().root.string();
    auto manager =
        std::make_unique<ImageManager>([base](const std::string& relative) { return base + "/" + relative; });
    manager->setResolutionSet(0, {"full", 1.0f});
    return manager;
}

bool ready(benchmark::State& state) {
    if (!EglContext::shared().ok()) {
        state.SkipWithError(EglContext::shared().error().c_str());
        return false;
    }
    if (!pictures().ok) {
        state.SkipWithError("ImageMagick's convert did not make the picture");
        return false;
    }
    return true;
}

// Spins until the entry of the path reaches the state (or a later one).
void waitFor(const ImageManager& manager, const std::string& path, int entryState) {
    const std::string key = ImageManager::cacheKey(manager.imagePath(path, 0));
    for (;;) {
        std::optional<ImageManager::EntryStatus> status = manager.entryStatus(key);
        if (status && status->state >= entryState) return;
        std::this_thread::yield();
    }
}

enum class Start { Cold, Decoded, Decoding };

void acquire(benchmark::State& state, Start start) {
    if (!ready(state)) return;
    std::unique_ptr<ImageManager> manager = makeManager();
    for (auto _ : state) {
        state.PauseTiming();
        manager->purgeUnused();
        if (start != Start::Cold) {
            manager->getLoader()->enqueue("p0.png", 0);
            waitFor(*manager, "p0.png", start == Start::Decoded ? ImageManager::kDecoded : ImageManager::kLoading);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(manager->acquireImage("p0.png"));
        glFinish();
        state.PauseTiming();
        manager->releaseImage("p0.png");
        state.ResumeTiming();
    }
}

void BM_AcquireCold(benchmark::State& state) { acquire(state, Start::Cold); }
void BM_AcquireAfterBackgroundDecode(benchmark::State& state) { acquire(state, Start::Decoded); }
void BM_AcquireDuringBackgroundDecode(benchmark::State& state) { acquire(state, Start::Decoding); }

void BM_LoaderThroughput(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ImageManager> manager = makeManager();
        state.ResumeTiming();
        for (int i = 0; i < kCopies; ++i) manager->getLoader()->enqueue("p" + std::to_string(i) + ".png", 0);
        // Served newest first: p0 is the last one decoded.
        waitFor(*manager, "p0.png", ImageManager::kDecoded);
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCopies, benchmark::Counter::kIsRate);
}

// 1,000 quads of 32x32 over two pictures, grouped by picture or alternating.
void addFrame(VertexBuffer& buffer, ScalingImage* a, ScalingImage* b, bool alternate) {
    for (int i = 0; i < 1000; ++i) {
        const bool first = alternate ? i % 2 == 0 : i < 500;
        const float x = static_cast<float>((i * 37) % 60);
        const float y = static_cast<float>((i * 53) % 60);
        const uint32_t alpha = static_cast<uint32_t>(128 + i % 128);
        buffer.addQuad(makeQuad(x, y, 4, 4, 32, 32, first ? a : b, 0, 0xFFFFFF00u | alpha));
    }
    buffer.flush();
}

void BM_VertexBufferFrame(benchmark::State& state) {
    if (!ready(state)) return;
    const size_t capacity = static_cast<size_t>(state.range(0));
    const bool alternate = state.range(1) != 0;
    std::unique_ptr<ImageManager> manager = makeManager();
    ScalingImage* a = manager->acquireImage("p0.png");
    ScalingImage* b = manager->acquireImage("p1.png");
    OGLVertexBuffer buffer(capacity);

    // Draw calls, counted once on the recording backend.
    std::unique_ptr<GraphicsBackend> real = ofSetGraphicsBackend(std::make_unique<RecordingGraphicsBackend>());
    addFrame(buffer, a, b, alternate);
    size_t drawCalls = 0;
    for (const GraphicsCommand& command : static_cast<RecordingGraphicsBackend&>(ofGetGraphicsBackend()).commands())
        drawCalls += command.kind == GraphicsCommandKind::Batch;
    ofSetGraphicsBackend(std::move(real));

    size_t allocations = 0;
    for (auto _ : state) {
        EglContext::shared().beginFrame();
        const long before = g_allocations.load();
        addFrame(buffer, a, b, alternate);
        allocations += static_cast<size_t>(g_allocations.load() - before);
        glFinish();
    }
    state.counters["draw calls"] = static_cast<double>(drawCalls);
    state.counters["allocations/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    manager->releaseImage("p0.png");
    manager->releaseImage("p1.png");
}

}  // namespace

BENCHMARK(BM_AcquireCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AcquireAfterBackgroundDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AcquireDuringBackgroundDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoaderThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VertexBufferFrame)
    ->Args({6000, 0})
    ->Args({600, 0})
    ->Args({6000, 1})
    ->ArgNames({"capacity", "alternating"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

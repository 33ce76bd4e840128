// The element gallery: one layoutItems of 20 items (positions, scale, fade,
// the visible band and its order), and whole frames of the main menu's star
// gallery with 150 stars and three items on the recording backend, with the
// quads and texture switches of a frame and its allocations (the recording
// backend's own records of the frame among them).

#include "menus/MainMenuGallery.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "BenchScreen.h"
#include "RecordedDraws.h"
#include "kit/RecordingGraphicsBackend.h"
#include "menus/GalleryWidget.h"

namespace {

std::string galleryXml(const char* key, int items, const char* extra) {
    std::string xml = std::string("<") + key + R"( name="gallery" width="800" height="200" base_dist="120" )" + extra + ">";
    for (int i = 0; i < items; ++i)
        xml += R"(<Image name="item)" + std::to_string(i) +
               R"(" image="play_menu/gallery_main.png" width="200" height="150"><Widget name="rays" width="10" height="10"/></Image>)";
    return xml + "</" + key + ">";
}

template <class T>
T* addGallery(BenchScreen& screen, const char* key, int items, const char* extra) {
    TiXmlDocument document;
    document.Parse(galleryXml(key, items, extra).c_str());
    auto* gallery = new T();
    gallery->setOwned(true);
    gallery->loadFromXml("main_menu.xml", document.RootElement());
    screen.root.addChild(gallery);
    screen.root.enter();
    return gallery;
}

void BM_GalleryLayoutItemsOf20(benchmark::State& state) {
    BenchScreen screen;
    auto* gallery = addGallery<GalleryWidget>(screen, "GalleryWidget", 20, "");
    float offset = 0.0f;
    const long before = g_allocations.load();
    int64_t runs = 0;
    for (auto _ : state) {
        // A new scroll each time, so nothing may be skipped as unchanged.
        offset = offset <= -19.0f * 120.0f ? 0.0f : offset - 7.0f;
        gallery->setOffset(offset);
        ++runs;
    }
    state.counters["allocations_per_layout"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(runs ? runs : 1);
    state.counters["visible_items"] = static_cast<double>(gallery->visibleItems().size());
}
BENCHMARK(BM_GalleryLayoutItemsOf20);

void BM_MainMenuGalleryFrameWith150Stars(benchmark::State& state) {
    auto backend = std::make_unique<RecordingGraphicsBackend>();
    RecordingGraphicsBackend* recording = backend.get();
    BenchScreen screen(std::move(backend));
    auto* gallery = addGallery<MainMenuGallery>(screen, "MainMenuGallery", 3, R"(stars="150")");
    RecordedDraws draws;
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        screen.frame();
        allocations += g_allocations.load() - before;
        state.PauseTiming();
        draws.addFrame(*recording);
        state.ResumeTiming();
    }
    draws.report(state);
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() ? state.iterations() : 1);
    state.counters["stars"] = static_cast<double>(gallery->stars().size());
}
BENCHMARK(BM_MainMenuGalleryFrameWith150Stars);

}  // namespace

// A screen of 300 element icons with captions (the shipped pictures, fonts
// and English names; ten of them ghosts with their ghost time set) updated
// and drawn for 600 frames through the recording backend, whose list is
// emptied after every frame, with each quad its own call (argument 0) and
// with quads gathered as the game's window gathers them (1). Counters: draw
// calls and texture binds per frame, the refreshes and caption layouts of
// the 599 frames after the first (0 expected for all but the ghosts, which
// refresh every frame by design, reported apart). Allocations are not counted: the recorder allocates for
// every command it lists.

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "core/Device.h"
#include "BatchingRecorder.h"
#include "kit/RecordingGraphicsBackend.h"
#include "kit/ofGraphics.h"
#include "media/ElementImagesManager2.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "media/ScreenScaler.h"
#include "platform/win/WinDevice.h"
#include "widgets/ElementImage.h"
#include "BenchLength.h"

namespace {

constexpr int kIcons = 300;
constexpr int kGhosts = 10;
// Three under PK_BENCH_SHORT: the first frame and two steady ones.
const int kFrames = fullOrShort(600, 3);

std::unique_ptr<Widget> buildScreen(const ElementImagesManager2& manager, std::vector<Game::ElementInfo>& records) {
    auto screen = std::make_unique<Widget>();
    screen->setFrame(ofRectangle(0, 0, 1024, 768));
    records.assign(kIcons, Game::ElementInfo());
    int i = 0;
    for (const auto& picture : manager.elementPictures()) {
        if (i == kIcons) break;
        Game::ElementInfo& record = records[i];
        record.name = picture.first;
        record.hasPair = true;
        if (i % (kIcons / kGhosts) == 0) record.ghostTime = 1;
        auto* icon = new ElementImage(&record);
        icon->setOwned(true);
        // 20 across, 15 down, half size: the frame scales the tile.
        icon->setFrame(ofRectangle(static_cast<float>((i % 20) * 51), static_cast<float>((i / 20) * 51), 48, 60));
        screen->addChild(icon, i, false);
        ++i;
    }
    screen->addChild(nullptr, 0, true);
    return screen;
}

void BM_ElementIcons(benchmark::State& state) {
    auto recorder = std::make_unique<BatchingRecorder>(state.range(0) != 0);
    BatchingRecorder* backend = recorder.get();
    std::unique_ptr<GraphicsBackend> previous = ofSetGraphicsBackend(std::move(recorder));
    installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
    ScreenScaler::instance().setDesignSize(1024, 768);
    ScreenScaler::instance().setWindowSize(1024, 768);
    {
        Application application;
        application.setResourceFolder(PK_DATA_DIR);
        setApplication(&application);
        application.createImageManager();
        application.getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
        auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
        fonts->load("resolution/1024x768/fontconfig.xml");
        fonts->setLanguage("EN", {});
        application.setFontManager(std::move(fonts));
        Localization texts(std::string(PK_DATA_DIR) + "/localization", "EN");
        texts.getLanguages();
        std::set<std::string> characters;
        texts.setLanguage("EN", characters);
        Localization::setInstance(&texts);
        ElementImagesManager2& manager = *application.getElementImagesManager();
        manager.load("elements/elements.xml", application.getImageManager());

        uint64_t refreshes = 0;
        uint64_t layouts = 0;
        uint64_t draws = 0;
        uint64_t binds = 0;
        std::vector<Game::ElementInfo> records;
        for (auto _ : state) {
            state.PauseTiming();
            std::unique_ptr<Widget> screen = buildScreen(manager, records);
            screen->enter();
            backend->clearCommands();
            state.ResumeTiming();
            for (int frame = 0; frame < kFrames; ++frame) {
                if (frame == 1) {
                    refreshes -= ElementImage::refreshCount();
                    layouts -= ElementImage::captionLayoutCount();
                }
                double elapsed = 16.0;
                screen->update(elapsed);
                screen->draw();
                backend->flushQuads();
                state.PauseTiming();
                if (frame > 0) {
                    for (const GraphicsCommand& command : backend->commands()) {
                        if (command.kind == GraphicsCommandKind::Quad || command.kind == GraphicsCommandKind::Triangles ||
                            command.kind == GraphicsCommandKind::Batch)
                            ++draws;
                        if (command.kind == GraphicsCommandKind::BindTexture) ++binds;
                    }
                }
                backend->clearCommands();
                state.ResumeTiming();
            }
            refreshes += ElementImage::refreshCount();
            layouts += ElementImage::captionLayoutCount();
            state.PauseTiming();
            screen.reset();
            state.ResumeTiming();
        }
        const double runs = static_cast<double>(state.iterations());
        const double steadyFrames = runs * (kFrames - 1);
        const double ghostWork = static_cast<double>(kGhosts) * steadyFrames;
        state.counters["frame_time"] =
            benchmark::Counter(runs * kFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["draws/frame"] = static_cast<double>(draws) / steadyFrames;
        state.counters["binds/frame"] = static_cast<double>(binds) / steadyFrames;
        state.counters["refreshes_after_first"] = (static_cast<double>(refreshes) - ghostWork) / runs;
        state.counters["layouts_after_first"] = (static_cast<double>(layouts) - ghostWork) / runs;
        state.counters["refreshes/frame"] = static_cast<double>(refreshes) / steadyFrames;
        Localization::setInstance(nullptr);
        setApplication(nullptr);
    }
    installDevice(nullptr);
    ofSetGraphicsBackend(std::move(previous));
}

}  // namespace

BENCHMARK(BM_ElementIcons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

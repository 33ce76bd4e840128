// Update and draw of a 30-frame frame animation of 20 picture nodes a frame
// through the recording backend, so that the figures are the player's own
// work: a frame change every other update (60 updates a second at 30 frames
// a second), one frame of 20 textured nodes drawn.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "kit/RecordingGraphicsBackend.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "platform/win/WinDevice.h"
#include "ui/SWFAnim.h"
#include "ui/WidgetXml.h"

namespace fs = std::filesystem;

namespace {

// The written animation has 30 frames of 20 nodes each, so 600 node elements in all.
constexpr int kFrames = 30;
constexpr int kNodes = 20;

// Builds a resource folder under the temporary directory, writes the animation into it and
// installs the recording backend, a scripted device and the application before the player loads;
// the destructor undoes these and removes the folder.
struct Scene {
    Scene() {
        root = fs::temp_directory_path() / "pk_swf_bench";
        fs::create_directories(root / "aspect/1024x768");
        fs::create_directories(root / "resolution/1024x768");
        // Every node uses this single texture, so drawing never switches between image files.
        fs::copy_file(fs::path(PK_DATA_DIR) / "resolution/1024x768/anim/logo_sun.png",
                      root / "resolution/1024x768/sun.png", fs::copy_options::overwrite_existing);
        std::ofstream file(root / "aspect/1024x768/bench.xml");
        file << "<Animation><FPS>30</FPS><Frames>";
        for (int f = 0; f < kFrames; ++f) {
            file << "<Frame>";
            for (int n = 0; n < kNodes; ++n) {
                // t grows by 0.1 per node across all frames; for example, frame 1 node 0 gets t =
                // 2.0. The translation is n*40 by f*10, so node 19 of frame 29 sits at 760, 290.
                const double t = (f * kNodes + n) * 0.1;
                file << "<Node name='n' texture='sun.png' matrix='" << 1.5 * std::cos(t) << ' ' << 1.5 * std::sin(t)
                     << ' ' << -std::sin(t) << ' ' << std::cos(t) << ' ' << n * 40 << ' ' << f * 10 << "'/>";
            }
            file << "</Frame>";
        }
        file << "</Frames></Animation>";
        // Closing flushes the XML to disk before the player reads it in loadFromXml.
        file.close();

        auto recorder = std::make_unique<RecordingGraphicsBackend>();
        backend = recorder.get();
        // The backend that was installed before is kept so the destructor can put it back.
        previous = ofSetGraphicsBackend(std::move(recorder));
        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
        ScreenScaler::instance().setDesignSize(1024, 768);
        application.setResourceFolder(root.string());
        setApplication(&application);
        application.createImageManager();
        application.getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});

        TiXmlDocument layout;
        layout.Parse("<SWFAnim ani='bench.xml'><Event id='bench_half' percent='0.5'/></SWFAnim>");
        player = std::make_unique<SWFAnim>();
        player->loadFromXml("screen.xml", layout.RootElement());
        player->enter();
        // Drops whatever enter() recorded, so the first timed frame holds only its own commands.
        backend->clearCommands();
    }
    ~Scene() {
        // The player goes first so its textures count as unused when the image manager purges.
        player.reset();
        application.getImageManager()->purgeUnused();
        clearXmlDocumentCache();
        setApplication(nullptr);
        installDevice(nullptr);
        ofSetGraphicsBackend(std::move(previous));
        fs::remove_all(root);
    }
    fs::path root;
    Application application;
    std::unique_ptr<SWFAnim> player;
    RecordingGraphicsBackend* backend = nullptr;
    std::unique_ptr<GraphicsBackend> previous;
};

void BM_SWFAnimUpdate(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        // About 16.67 ms a step; at 30 frames a second a frame lasts 33.3 ms, so the frame changes
        // every other update.
        double elapsed = 1000.0 / 60.0;
        scene.player->update(elapsed);
    }
}

void BM_SWFAnimDraw(benchmark::State& state) {
    Scene scene;
    size_t commands = 0;
    for (auto _ : state) {
        double elapsed = 1000.0 / 60.0;
        scene.player->update(elapsed);
        scene.player->draw();
        commands = scene.backend->commands().size();
        // The recorder's list is the test double's cost; keep it from growing.
        scene.backend->clearCommands();
    }
    // This is the count from the last iteration's single update and draw, not an average.
    state.counters["commands/frame"] = static_cast<double>(commands);
}

}  // namespace

// Each benchmark builds its own Scene before its loop, so setup is not timed.
BENCHMARK(BM_SWFAnimUpdate);
BENCHMARK(BM_SWFAnimDraw);

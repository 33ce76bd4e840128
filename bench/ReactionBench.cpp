// The reaction screen's frames over the shipped layout, game and pictures
// on the recording backend: one whole reaction at full light (D = 1000 ms)
// from enter to the posted result, 16 ms frames. Recorded: the time of
// update plus draw per frame, the frames one reaction takes, and the draw
// commands of a frame in mid-flight.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchScreen.h"
#include "app/Application.h"
#include "core/Config.h"
#include "core/Device.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "kit/RecordingGraphicsBackend.h"
#include "kit/ofGraphics.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "platform/win/WinDevice.h"
#include "screens/LayoutReaction.h"
#include "utils/json/JsonDocument.h"

namespace {

// Precondition: the game has at least three elements. The first two, in the game's own order, are
// placed at fixed rects as sources, and the third is posted as a new result at no cost.
std::string message(Game& game) {
    std::vector<std::string> names;
    for (const auto& entry : game.elements()) {
        if (names.size() == 3) break;
        names.push_back(entry.first);
    }
    return std::string("{\"game\":\"main_game_1\",\"elements\":[{\"name\":\"") + names[0] +
           "\",\"rect\":\"40,112,96,96\"},{\"name\":\"" + names[1] + "\",\"rect\":\"600,300,96,96\"}],\"results\":[{\"name\":\"" +
           names[2] + "\",\"new\":true}],\"properties\":[],\"sources\":[\"" + names[0] + "\",\"" + names[1] +
           "\"],\"cost\":0}";
}

void BM_ReactionWholeFlight(benchmark::State& state) {
    auto recorder = std::make_unique<RecordingGraphicsBackend>();
    // The raw pointer is taken before ownership moves into BenchScreen. It stays valid only while
    // bench lives, inside the block below.
    RecordingGraphicsBackend* backend = recorder.get();
    char pattern[] = "/tmp/pk_reaction_bench_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    {
        BenchScreen bench(std::move(recorder));
        Application& application = bench.application;
        application.setDataFolder(folder);
        application.initConfig();
        auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
        fonts->load("resolution/1024x768/fontconfig.xml");
        fonts->setLanguage("EN", {});
        application.setFontManager(std::move(fonts));
        application.collectGlyphs();
        application.loadElementImages();
        application.getGameFlow()->init();
        application.runMainThreadTasks();
        const std::string text = message(*application.getGameFlow()->getGame("main_game_1"));

        LayoutReaction screen;
        screen.loadFromFile("reaction.xml");
        long frames = 0;
        long reactions = 0;
        size_t midFlightCommands = 0;
        for (auto _ : state) {
            // Posting the message and entering are untimed, so each timed pass covers only the
            // frames of one reaction.
            state.PauseTiming();
            application.messageQueue.addMessage("REACTION_ELEMENTS", text);
            screen.enter();
            state.ResumeTiming();
            while (!screen.isFinished()) {
                // Every frame gets a fresh 16 ms.
                double elapsed = 16.0;
                screen.update(elapsed);
                screen.draw();
                ++frames;
                state.PauseTiming();
                // frames counts over the whole run, so the 30th frame falls in the first reaction.
                // At 16 ms a frame, 1000 ms takes about 63 frames, so frame 30 is about halfway
                // through.
                if (frames == 30) midFlightCommands = backend->commands().size();
                // The recording is emptied every frame, outside the timing, so it does not grow
                // across the run.
                backend->clearCommands();
                state.ResumeTiming();
            }
            state.PauseTiming();
            screen.leave();
            // The posted result is taken off the queue, so results do not pile up from pass to
            // pass.
            application.messageQueue.popMessage("REACTION_RESULT");
            ++reactions;
            state.ResumeTiming();
        }
        state.counters["frames/reaction"] = static_cast<double>(frames) / static_cast<double>(reactions);
        // kIsRate divides the frame count by the time and kInvert turns that into the time of one
        // frame.
        state.counters["frame"] = benchmark::Counter(static_cast<double>(frames),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["commands/mid-flight frame"] = static_cast<double>(midFlightCommands);
    }
    // The global scaler is reset to a default-constructed one, so later benchmarks do not inherit
    // its sizes.
    ScreenScaler::instance() = ScreenScaler();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReactionWholeFlight)->Unit(benchmark::kMillisecond);

}  // namespace

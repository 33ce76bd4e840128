// The options screen's redraw of every pair from the settings (what a click
// costs on the next frame) over the shipped portrait layout, and one frame
// of the developer box listing 400 settings in a 1366x768 window, drawn on
// the recording backend.

#include "BenchApplication.h"
#include "../tests/kit/ScopedRecordingBackend.h"
#include "core/Config.h"
#include "kit/ofFontCharacterSet.h"
#include "kit/ofGraphics.h"
#include "media/FontManager.h"
#include "media/ScreenScaler.h"
#include "menus/LayoutOptions.h"
#include "menus/MessageBoxDebugCheat.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The recording backend and a 1024x768 design in a 1366x768 window.
class RecordingScope {
public:
    RecordingScope() {
        ScreenScaler::instance().setDesignSize(1024, 768);
        ScreenScaler::instance().setWindowSize(1366, 768);
    }
    ScopedRecordingBackend backend;
};

void BM_OptionsRefresh(benchmark::State& state) {
    RecordingScope recording;
    BenchApplication bench;
    bench.app->loadLayouts();
    LayoutOptions screen;
    screen.loadFromFile("options_portrait.xml");
    screen.enter();
    for (auto _ : state) {
        screen.refreshControls();
        benchmark::ClobberMemory();
    }
    screen.leave();
}
BENCHMARK(BM_OptionsRefresh)->Unit(benchmark::kMicrosecond);

void BM_DebugBoxFrame(benchmark::State& state) {
    RecordingScope recording;
    BenchApplication bench;
    Config& config = *bench.app->getConfig();
    std::vector<std::string> keys;
    config.keysWithPrefix(keys, "");
    for (size_t i = keys.size(); i < 400; ++i) config.setString("bench_key_" + std::to_string(i), "value " + std::to_string(i));
    auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
    fonts->createFont("small", std::string(PK_DATA_DIR) + "/fonts/DejaVuSans-Bold.ttf", 18.0f, 22, false,
                      std::make_shared<ofFontCharacterSet>(""));
    bench.app->setFontManager(std::move(fonts));
    MessageBoxDebugCheat box("message_box/message_box_debug_cheat.xml");
    state.counters["keys"] = static_cast<double>(box.getKeys().size());
    double elapsed = 16.0;
    for (auto _ : state) {
        box.update(elapsed);
        box.drawSelf();
        recording.backend->clearCommands();
    }
}
BENCHMARK(BM_DebugBoxFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

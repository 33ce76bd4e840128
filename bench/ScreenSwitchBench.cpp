// Preloading and switching to a screen of 100 widgets, 40 of them pictures
// (256x256 PNGs made once with ImageMagick), on the kit's real clock and in a
// headless OpenGL context (Mesa's software renderer). Each iteration forgets
// the screen, its parsed file and its pictures, preloads it through the
// application's switcher frame by frame while another screen is current,
// lets a while of idle frames pass (0 or 500 ms, the argument) and switches
// to it. Counters: the time of each frame's preload slice
// (maximum and 95th percentile, in ms), the frames the preload needed and
// the length of the frame that carries the switch. The same switch without
// a preload before it is measured for comparison.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../tests/core/ScriptableDevice.h"
#include "../tests/kit/EglContext.h"
#include "app/Application.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "platform/win/WinDevice.h"
#include "ui/ChangeWidgetController.h"
#include "ui/Layout.h"
#include "ui/WidgetXml.h"
#include "BenchLength.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 40;

// 10 rows of 10: four pictures and six filled rectangles a row.
std::string screenOf100Widgets() {
    std::string xml = "<Layout>\n";
    int picture = 0;
    for (int i = 0; i < 100; ++i) {
        const std::string place = " x='" + std::to_string((i % 10) * 100) + "' y='" + std::to_string((i / 10) * 76) + "'";
        if (i % 10 < 4)
            xml += "  <Image" + place + " image='p" + std::to_string(picture++) + ".png' width='96' height='72'/>\n";
        else
            xml += "  <RectWidget" + place + " width='96' height='72' color='0xFF336699'/>\n";
    }
    return xml + "</Layout>\n";
}

struct Environment {
    Environment() {
        char pattern[] = "/tmp/switch_bench_XXXXXX";
        if (!mkdtemp(pattern)) return;
        root = pattern;
        const fs::path aspect = root / "aspect/1024x768";
        const fs::path images = root / "resolution/full";
        fs::create_directories(aspect);
        fs::create_directories(images);
        std::ofstream(aspect / "layouts.xml") << "<Layouts><Layout name='Big' xml='big.xml'/>"
                                                 "<Layout name='Host' xml='host.xml'/></Layouts>\n";
        std::ofstream(aspect / "big.xml") << screenOf100Widgets();
        std::ofstream(aspect / "host.xml") << "<Layout/>\n";
        const std::string first = (images / "p0.png").string();
        const std::string command =
            "convert -seed 3 -size 256x256 plasma:fractal PNG32:'" + first + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) return;
        for (int i = 1; i < kPictures; ++i) fs::copy_file(first, images / ("p" + std::to_string(i) + ".png"));

        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
        ScreenScaler::instance().setDesignSize(1024, 768);
        application = std::make_unique<Application>();
        application->setResourceFolder(root.string());
        setApplication(application.get());
        application->createImageManager();
        application->getImageManager()->setResolutionSet(0, {"full", 1.0f});
        application->loadLayouts();
        application->getChangeWidgetController().switchNow("Host");
        ready = true;
    }
    ~Environment() {
        clearXmlDocumentCache();
        setApplication(nullptr);
        application.reset();
        installDevice(nullptr);
        if (!root.empty()) fs::remove_all(root);
    }

    fs::path root;
    std::unique_ptr<Application> application;
    bool ready = false;
};

Environment& environment() {
    static Environment e;
    return e;
}

bool ready(benchmark::State& state) {
    if (!EglContext::shared().ok()) {
        state.SkipWithError(EglContext::shared().error().c_str());
        return false;
    }
    if (!environment().ready) {
        state.SkipWithError("no resource root (ImageMagick's convert is needed)");
        return false;
    }
    return true;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Back to the host screen, and the big screen, its file and its pictures forgotten.
void forgetBigScreen(Application& application) {
    application.getChangeWidgetController().switchNow("Host");
    application.purgeUnusedLayouts();
    clearXmlDocumentCache();
    application.getImageManager()->purgeUnused();
}

// One frame of the switcher, timed.
double frame(ChangeWidgetController& switcher) {
    double elapsed = 16.0;
    const auto start = std::chrono::steady_clock::now();
    switcher.update(elapsed);
    return msSince(start);
}

void BM_PreloadThenSwitch(benchmark::State& state) {
    if (!ready(state)) return;
    Application& application = *environment().application;
    ChangeWidgetController& switcher = application.getChangeWidgetController();
    std::vector<double> slices;
    double frames = 0.0;
    double switchMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetBigScreen(application);
        state.ResumeTiming();
        switcher.preloadLayout("Big");
        // While idle, a frame is the host's update and the preload slice.
        while (!switcher.preloadQueue.empty()) {
            slices.push_back(frame(switcher));
            frames += 1.0;
        }
        // The player takes a while to ask: idle frames every 16 ms meanwhile,
        // in which the loader thread decodes the pictures asked for.
        state.PauseTiming();
        const auto idleStart = std::chrono::steady_clock::now();
        while (msSince(idleStart) < static_cast<double>(state.range(0))) {
            frame(switcher);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        state.ResumeTiming();
        application.changeLayout("Big");
        switchMs += frame(switcher);
        if (switcher.getCurrentName() != "Big") return state.SkipWithError("the switch did not happen");
    }
    std::sort(slices.begin(), slices.end());
    const double iterations = static_cast<double>(state.iterations());
    state.counters["slice_max_ms"] = slices.empty() ? 0.0 : slices.back();
    state.counters["slice_p95_ms"] = slices.empty() ? 0.0 : slices[std::min(slices.size() - 1, slices.size() * 95 / 100)];
    state.counters["preload_frames"] = frames / iterations;
    state.counters["switch_frame_ms"] = switchMs / iterations;
}
// The argument: milliseconds of idle frames between the preload and the request.
BENCHMARK(BM_PreloadThenSwitch)->Unit(benchmark::kMillisecond)->Iterations(fullOrShort(20, 1))->Arg(0)->Arg(500);

void BM_SwitchWithoutPreload(benchmark::State& state) {
    if (!ready(state)) return;
    Application& application = *environment().application;
    ChangeWidgetController& switcher = application.getChangeWidgetController();
    double switchMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetBigScreen(application);
        state.ResumeTiming();
        // The request preloads nothing before the next frame, which switches.
        application.changeLayout("Big");
        switcher.cancelPreload();
        switchMs += frame(switcher);
        if (switcher.getCurrentName() != "Big") return state.SkipWithError("the switch did not happen");
    }
    state.counters["switch_frame_ms"] = switchMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SwitchWithoutPreload)->Unit(benchmark::kMillisecond)->Iterations(fullOrShort(20, 1));

}  // namespace

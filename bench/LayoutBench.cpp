// Building a 200-widget screen from its cached layout document (the cost of
// every later load of a screen or template once the file is parsed), and
// entering and leaving a screen of 50 images whose pictures are cached (one
// acquire and one release each). The files are written to a temporary
// resource root at start: the layout by this benchmark, one 16x16 picture by
// ImageMagick, copied under 50 names. Textures go to the recording backend,
// so the figures are the widgets' and the cache's own work.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchResourceRoot.h"
#include "media/ImageManager.h"

namespace {

namespace fs = std::filesystem;

// 20 panels of 9 children (images, nine-slice images and plain widgets with
// anchors, conditions and properties) under one root: 201 widgets.
std::string screenOf200Widgets() {
    std::string xml = "<Layout name='bench' width='1024' height='768'>\n";
    for (int p = 0; p < 20; ++p) {
        xml += "  <Widget name='panel" + std::to_string(p) + "' x='" + std::to_string(p * 50) +
               "' width='48' height='300' align_direction='v' clip='1' color='0xF0FFFFFF'>\n"
               "    <Properties><Property key='sfx_btn_hover'>btn_hover</Property></Properties>\n";
        for (int c = 0; c < 9; ++c) {
            const std::string name = " name='w" + std::to_string(p * 9 + c) + "'";
            if (c % 3 == 0)
                xml += "    <Image" + name + " image='pics/p" + std::to_string(c) + ".png' anchor='N' z='" +
                       std::to_string(c) + "' content_mode='AspectFit' width='40' height='30'/>\n";
            else if (c % 3 == 1)
                xml += "    <ImageScale9" + name + " image='pics/p1.png' anchor='N' width='48' height='30'/>\n";
            else
                xml += "    <Widget" + name + " anchor='Ns' height='30' show_if='$config.none == 1'" +
                       " create_if='$property.sfx_btn_hover == btn_hover'/>\n";
        }
        xml += "  </Widget>\n";
    }
    return xml + "</Layout>\n";
}

std::string screenOf50Images() {
    std::string xml = "<Layout name='images'>\n";
    for (int i = 0; i < 50; ++i)
        xml += "  <Image image='pics/p" + std::to_string(i) + ".png' x='" + std::to_string(i * 20) + "'/>\n";
    return xml + "</Layout>\n";
}

struct Environment : BenchResourceRoot {
    Environment() : BenchResourceRoot("layout_bench") {
        if (root.empty()) return;
        fs::create_directories(root / "aspect/1024x768");
        fs::create_directories(root / "resolution/1024x768/pics");
        std::ofstream(root / "aspect/1024x768/widgets.xml") << screenOf200Widgets();
        std::ofstream(root / "aspect/1024x768/images.xml") << screenOf50Images();
        const fs::path first = root / "resolution/1024x768/pics/p0.png";
        const std::string command = "convert -size 16x16 xc:'#336699' PNG32:'" + first.string() + "'";
        if (std::system(command.c_str()) != 0 || !fs::exists(first)) return;
        for (int i = 1; i < 50; ++i)
            fs::copy_file(first, root / ("resolution/1024x768/pics/p" + std::to_string(i) + ".png"));

        start();
        application->createImageManager();
        application->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
        ready = true;
    }
};

Environment& environment() {
    static Environment e;
    return e;
}

void BM_BuildScreenFromCachedDocument(benchmark::State& state) {
    if (!environment().ready) return state.SkipWithError("no resource root or ImageMagick");
    {
        Widget warm;
        warm.loadFromFile("widgets.xml");  // parses and caches the document
        state.counters["widgets"] = static_cast<double>(countWidgets(warm));
    }
    for (auto _ : state) {
        Widget screen;
        screen.loadFromFile("widgets.xml");
        benchmark::DoNotOptimize(screen.getChildren().data());
    }
}
BENCHMARK(BM_BuildScreenFromCachedDocument)->Unit(benchmark::kMicrosecond);

void BM_EnterAndLeaveScreenOf50Images(benchmark::State& state) {
    if (!environment().ready) return state.SkipWithError("no resource root or ImageMagick");
    Widget screen;
    screen.loadFromFile("images.xml");
    // The first enter decodes and uploads the pictures; they stay cached.
    screen.enter();
    screen.leave();
    for (auto _ : state) {
        screen.enter();
        screen.leave();
    }
    state.counters["images"] = static_cast<double>(screen.getChildren().size());
}
BENCHMARK(BM_EnterAndLeaveScreenOf50Images)->Unit(benchmark::kMicrosecond);

}  // namespace

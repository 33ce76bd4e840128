// One play screen's worth of game widgets in one frame: 300 element icons
// with captions and 27 group buttons (portrait layouts, so with halos, every
// third with a badge) over the shipped pictures, fonts and English names.
// Recorded: quads and texture switches per frame on the recording backend,
// whose list is emptied after every frame. In a window (run under
// xvfb-run -a -s "-screen 0 1366x768x24"): frames per second with Mesa's
// software renderer. Apart: the cost of one ghost icon, which looks its
// pictures up and lays its caption out again every frame by design.

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include "BenchWindow.h"

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "core/Device.h"
#include "RecordedDraws.h"
#include "kit/RecordingGraphicsBackend.h"
#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"
#include "kit/ofGraphics.h"
#include "media/ElementImagesManager2.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "media/ScreenScaler.h"
#include "platform/win/WinDevice.h"
#include "ui/LayoutManager.h"
#include "widgets/ElementImage.h"
#include "widgets/GroupImage.h"
#include "widgets/GroupImagesManager.h"

namespace {

constexpr int kIcons = 300;
constexpr int kGroups = 27;

// The shipped files, with portrait layouts so that group buttons show halos.
class PortraitDevice : public ScriptedAnswers<WinDevice> {
public:
    bool readResource(const std::string& path, std::string& text) override {
        if (path.size() >= 11 && path.compare(path.size() - 11, 11, "layouts.xml") == 0) {
            text = "<Layouts aspect=\"portrait\"/>";
            return true;
        }
        return ScriptedAnswers<WinDevice>::readResource(path, text);
    }
};

// The application with the shipped pictures, fonts and English texts; make
// it once a graphics backend or context exists.
class ShippedWorld {
public:
    ShippedWorld() : texts(std::string(PK_DATA_DIR) + "/localization", "EN") {
        installDevice(std::make_unique<PortraitDevice>());
        ScreenScaler::instance().setDesignSize(1024, 768);
        ScreenScaler::instance().setWindowSize(1024, 768);
        application.setResourceFolder(PK_DATA_DIR);
        setApplication(&application);
        application.createImageManager();
        application.getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
        application.loadLayouts();
        auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
        fonts->load("resolution/1024x768/fontconfig.xml");
        fonts->setLanguage("EN", {});
        application.setFontManager(std::move(fonts));
        texts.getLanguages();
        std::set<std::string> characters;
        texts.setLanguage("EN", characters);
        Localization::setInstance(&texts);
        application.getElementImagesManager()->load("elements/elements.xml", application.getImageManager());
        loadGroupImages(*application.getGroupImagesManager(), application.getImageManager());
    }
    ~ShippedWorld() {
        Localization::setInstance(nullptr);
        setApplication(nullptr);
    }

    Localization texts;
    Application application;
};

// 300 icons of records (ten ghosts), 20 across and 15 down at half size, and
// the first 27 groups as buttons of 112 over the lower half.
std::unique_ptr<Widget> buildScreen(ShippedWorld& world, std::vector<Game::ElementInfo>& records) {
    auto screen = std::make_unique<Widget>();
    screen->setFrame(ofRectangle(0, 0, 1024, 768));
    records.assign(kIcons, Game::ElementInfo());
    int i = 0;
    for (const auto& picture : world.application.getElementImagesManager()->elementPictures()) {
        if (i == kIcons) break;
        Game::ElementInfo& record = records[i];
        record.name = picture.first;
        record.hasPair = true;
        if (i % (kIcons / 10) == 0) record.ghostTime = 1;
        auto* icon = new ElementImage(&record);
        icon->setOwned(true);
        icon->setFrame(ofRectangle(static_cast<float>((i % 20) * 51), static_cast<float>((i / 20) * 51), 48, 60));
        screen->addChild(icon, i, false);
        ++i;
    }
    int g = 0;
    for (const auto& group : world.application.getGroupImagesManager()->groups()) {
        if (g == kGroups) break;
        auto* button = new GroupImage(group.first, "");
        button->setOwned(true);
        button->setShowHalo(true);
        button->setShowText(true);
        // The badge is set by hand: there is no game here.
        button->setShowBadge(false);
        // 7/8 of the cell: the halos show at 3/8 of their alpha.
        button->setFrame(ofRectangle(static_cast<float>((g % 9) * 113), static_cast<float>(420 + (g / 9) * 115),
                                     112, 112));
        screen->addChild(button, kIcons + g, false);
        ++g;
    }
    screen->addChild(nullptr, 0, true);
    screen->enter();
    g = 0;
    for (Widget* child : screen->getChildren()) {
        auto* button = dynamic_cast<GroupImage*>(child);
        if (button && g++ % 3 == 0) button->setBadgeImage("interface/new2.png");
    }
    return screen;
}

void BM_IconsAndGroupButtonsRecorded(benchmark::State& state) {
    auto recorder = std::make_unique<RecordingGraphicsBackend>();
    RecordingGraphicsBackend* backend = recorder.get();
    std::unique_ptr<GraphicsBackend> previous = ofSetGraphicsBackend(std::move(recorder));
    {
        ShippedWorld world;
        std::vector<Game::ElementInfo> records;
        std::unique_ptr<Widget> screen = buildScreen(world, records);
        RecordedDraws draws;
        for (auto _ : state) {
            double elapsed = 16.0;
            screen->update(elapsed);
            screen->draw();
            state.PauseTiming();
            draws.addFrame(*backend);
            state.ResumeTiming();
        }
        draws.report(state);
        screen->leave();
    }
    installDevice(nullptr);
    ofSetGraphicsBackend(std::move(previous));
}

void BM_IconsAndGroupButtonsWindow(benchmark::State& state) {
    if (!openBenchWindow()) {
        state.SkipWithError("no X display: run under xvfb-run -a");
        return;
    }
    {
        ShippedWorld world;
        std::vector<Game::ElementInfo> records;
        std::unique_ptr<Widget> screen = buildScreen(world, records);
        for (auto _ : state) {
            double elapsed = 16.0;
            screen->update(elapsed);
            glViewport(0, 0, 1024, 768);
            glClearColor(0.78f, 0.82f, 0.86f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            ofSetupScreen(1024, 768);
            screen->draw();
            glutSwapBuffers();
            glFinish();
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        screen->leave();
    }
    installDevice(nullptr);
}

void BM_GhostIconFrame(benchmark::State& state) {
    auto recorder = std::make_unique<RecordingGraphicsBackend>();
    RecordingGraphicsBackend* backend = recorder.get();
    std::unique_ptr<GraphicsBackend> previous = ofSetGraphicsBackend(std::move(recorder));
    {
        ShippedWorld world;
        Game::ElementInfo record;
        record.name = world.application.getElementImagesManager()->elementPictures().begin()->first;
        record.ghostTime = 1;
        ElementImage icon(&record);
        icon.enter();
        const uint64_t before = ElementImage::refreshCount();
        for (auto _ : state) {
            icon.draw();
            state.PauseTiming();
            backend->clearCommands();
            state.ResumeTiming();
        }
        state.counters["refreshes/frame"] = static_cast<double>(ElementImage::refreshCount() - before) /
                                            static_cast<double>(state.iterations());
        icon.leave();
    }
    installDevice(nullptr);
    ofSetGraphicsBackend(std::move(previous));
}

}  // namespace

BENCHMARK(BM_IconsAndGroupButtonsRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconsAndGroupButtonsWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GhostIconFrame)->Unit(benchmark::kMicrosecond);

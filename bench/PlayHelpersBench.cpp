// The play-screen helpers on the paths that run during play: one event that
// 50 presents listen for, handed to the presenter (each present counts it
// in the settings store; one in ten pays a hint), and a full-screen
// background fitting itself again after each window resize (the resize
// event's delivery included). Run by hand; never timed in CI.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "BenchResourceRoot.h"
#include "app/Application.h"
#include "core/Event.h"
#include "game/GameFlow.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "widgets/BkgImage.h"
#include "widgets/CommodityPresenter.h"

namespace {

// The parent folders are made first because an ofstream cannot open a file in a missing folder.
// The temporary stream is flushed and closed at the end of the statement.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A root with one main episode, the hint goods and 50 presents of one event.
void writePresentsRoot(const std::filesystem::path& root) {
    // The game list names one package, marked unlocked and main, whose episode file is given
    // relative to the data folder.
    writeText(root / "data/pellix_morv.xml",
              R"(<Game><Package name="bench" file="games/bench/episode.xml" unlocked="1" main="1"/></Game>)");
    // The episode points at its elements and its reactions by names relative to its own folder,
    // and it starts with Fire and Water.
    writeText(root / "data/games/bench/episode.xml",
              "<Episode><Elements>elements.xml</Elements><Reactions type=\"csv\">reactions.csv</Reactions>"
              "<GameType>main</GameType><Save>bench_save.xml</Save><Start><Element>Fire</Element>"
              "<Element>Water</Element></Start></Episode>");
    writeText(root / "data/games/bench/elements.xml",
              "<Elements><Element group=\"basics\">Fire</Element><Element group=\"basics\">Water</Element>"
              "<Element group=\"basics\">Steam</Element></Elements>");
    // One reaction: Fire and Water give Steam.
    writeText(root / "data/games/bench/reactions.csv", "Fire,Water,Steam\n");
    // hint1 and hint2 are the names that the presents below give as rewards.
    writeText(root / "shop/commodities.xml",
              R"(<Commodities><Commodity name="hint1"/><Commodity name="hint2"/></Commodities>)");
    std::string presents = "<Presents>";
    // Every present listens for e_bench in the main game type; rewards alternate by index, so p0
    // gives hint1, p1 gives hint2, p2 gives hint1 again.
    for (int i = 0; i < 50; ++i)
        presents += "<present><infoID>p" + std::to_string(i) +
                    "</infoID><gameType>main</gameType><event>e_bench</event><openedNumber>10</openedNumber>"
                    "<rewards>hint" + std::to_string(1 + i % 2) + "</rewards><quantity>1</quantity>"
                    "<format>F</format><title>T</title><name>N</name><icon>i.png</icon></present>";
    writeText(root / "data/present.xml", presents + "</Presents>");
}

// The save folder is set and created before initConfig, and the commodities are loaded before the
// game flow starts. Main-thread tasks are run before the current game is chosen.
void BM_CommodityPresenterOnEvent50Presents(benchmark::State& state) {
    BenchResourceRoot world("pk_bench_presents");
    writePresentsRoot(world.root);
    world.start();
    Application& app = *world.application;
    app.setDataFolder((world.root / "save").string());
    std::filesystem::create_directories(world.root / "save");
    app.initConfig();
    app.getCommodityManager()->load(app.resourcePath("shop/commodities.xml"));
    app.getGameFlow()->init();
    app.runMainThreadTasks();
    app.getGameFlow()->setCurrentGame("bench");
    CommodityPresenter presenter;
    presenter.enter();
    // The same Event is handed over in every pass, so every pass counts the one event again.
    Event event("e_bench", nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(presenter.onEvent(&event));
    presenter.leave();
    // Read after the run, this shows how many presents the list holds, which can be compared with
    // the 50 written.
    state.counters["presents"] = static_cast<double>(Presents::list().size());
}
BENCHMARK(BM_CommodityPresenterOnEvent50Presents);

void BM_BkgImageFitsAfterResize(benchmark::State& state) {
    // The previous backend is kept so that it can be put back at the end.
    std::unique_ptr<GraphicsBackend> previous = ofSetGraphicsBackend(std::make_unique<RecordingGraphicsBackend>());
    auto device = std::make_unique<ScriptedAnswers<WinDevice>>();
    installDevice(std::move(device));
    ScreenScaler::instance().setDesignSize(1024, 768);
    ScreenScaler::instance().setWindowSize(1366, 768);
    auto app = std::make_unique<Application>();
    app->setResourceFolder(PK_DATA_DIR);
    setApplication(app.get());
    app->createImageManager();
    app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
    ScalingImage* picture = app->getImageManager()->acquireImage("message_box/panel.png");
    // With no picture the loop below is not entered and the release at the end is skipped.
    if (!picture) state.SkipWithError("no picture");
    BkgImage background;
    background.enter();
    background.setTexture(picture);
    bool wide = false;
    if (picture)
        for (auto _ : state) {
            // wide flips every pass: odd passes use 1366×768, even passes 1024×1024. The size
            // therefore changes on every pass and the background must fit itself again each time.
            wide = !wide;
            ScreenScaler::instance().setWindowSize(wide ? 1366 : 1024, wide ? 768 : 1024);
            benchmark::DoNotOptimize(background.getFrame());
        }
    // Teardown runs in reverse order. The texture is cleared before the picture is released, the
    // global application is cleared before it is destroyed, the scaler is reset to a default one,
    // and the earlier backend is restored.
    background.leave();
    background.clearTexture();
    if (picture) app->getImageManager()->releaseImage("message_box/panel.png");
    setApplication(nullptr);
    app.reset();
    installDevice(nullptr);
    ScreenScaler::instance() = ScreenScaler();
    ofSetGraphicsBackend(std::move(previous));
}
BENCHMARK(BM_BkgImageFitsAfterResize);

}  // namespace

// Start-up and loading of the application: the folders, scales and texture
// switch start-up takes for a window over a fixture tree and Mesa's real
// extension string; the settings store reaching the game-server client in
// either order of making; loading's progress, hand-overs and queued steps on
// the main thread and on the loader thread against a frame loop over the
// shipped data; a failed game-server request and a shut-down during loading.

#include "app/Application.h"
#include "app/ApplicationLoading.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/DownloadManager.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "core/EventListener.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/HttpTestServer.h"
#include "core/ScriptableDevice.h"
#include "kit/CapturedStdout.h"
#include "kit/EglContext.h"
#include "kit/ofTexture.h"
#include "media/ElementImagesManager2.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "media/PictureDevice.h"
#include "shop/CommodityManager.h"
#include "core/Command.h"
#include "ui/LayoutManager.h"
#include "widgets/GroupImagesManager.h"
#include "utils/Waiting.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kFixtures = std::string(PK_TESTS_DIR) + "/app/fixtures";

// Records one event's values, from whatever thread sends it.
class Recorder : public EventListener {
public:
    struct Entry {
        std::string name;
        float value = -1.0f;
        bool loaded = false;
        std::thread::id thread;
    };
    explicit Recorder(Application& app) : m_app(app) {
        for (const char* name : {event_application_progress_loading, event_application_launch, event_config_file_update})
            EventManager::instance()->addListener(name, this);
    }
    ~Recorder() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        Entry entry{event->name, -1.0f, m_app.loadingFinished, std::this_thread::get_id()};
        if (JsonDocument* json = event->parameter.asJson()) entry.value = static_cast<float>(json->child("val").asFloat());
        std::lock_guard<std::mutex> hold(m_lock);
        m_entries.push_back(entry);
        return false;
    }
    std::vector<Entry> named(const std::string& name) {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<Entry> out;
        for (const Entry& entry : m_entries)
            if (entry.name == name) out.push_back(entry);
        return out;
    }
    std::vector<std::string> names() {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<std::string> out;
        for (const Entry& entry : m_entries) out.push_back(entry.name);
        return out;
    }

private:
    Application& m_app;
    std::mutex m_lock;
    std::vector<Entry> m_entries;
};

const std::vector<float> kProgress = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.55f, 0.9f, 0.95f, 1.0f};

// An application over a resource root, with a data folder of its own, the
// real file device and the game-server endpoints on a refusing local port.
class LoadingTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pk_loading_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dataFolder = pattern;
        installDevice(std::make_unique<PictureDevice>());
        // In the player's settings file, so that no reload of the settings
        // brings back the shipped addresses.
        const std::string refused = "http://127.0.0.1:" + std::to_string(httptest::refusingPort()) + "/stats.php";
        std::ofstream(m_dataFolder + "/config.txt") << ConfigKey::game_server_config_url << " " << refused << "\n"
                                                    << ConfigKey::game_server_stats_url << " " << refused << "\n";
    }
    void TearDown() override {
        setApplication(nullptr);
        installDevice(nullptr);
        std::error_code ignored;
        fs::remove_all(m_dataFolder, ignored);
    }
    std::unique_ptr<Application> makeApplication(const std::string& resources) {
        auto app = std::make_unique<Application>();
        app->setResourceFolder(resources);
        app->setDataFolder(m_dataFolder);
        setApplication(app.get());
        return app;
    }
    // Start-up has read the player's settings file with local addresses.
    static void expectLocalServer(Application& app) {
        for (const char* key : {ConfigKey::game_server_config_url, ConfigKey::game_server_stats_url})
            ASSERT_EQ(app.getConfig()->getString(key).rfind("http://127.0.0.1:", 0), 0u) << key;
    }
    static bool pumpUntil(Application& app, const std::function<bool()>& done, int* frames = nullptr) {
        const auto limit = waiting::deadline(60s);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            double ms = 16.0;
            app.update(ms);
            if (frames) ++*frames;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    std::string m_dataFolder;
};

}  // namespace

TEST(ApplicationLoadingRules, TexturesCataloguesAndProgressText) {
    EXPECT_TRUE(needsPowerOfTwoTextures(nullptr));
    EXPECT_TRUE(needsPowerOfTwoTextures("GL_ARB_texture_non_power_of_two GL_EXT_bgra"));
    EXPECT_FALSE(needsPowerOfTwoTextures("GL_EXT_bgra GL_APPLE_texture_2D_limited_npot"));

    const std::pair<const char*, bool> names[] = {
        {"extra_commodities.xml", true},      {"a_commodities.xml", true},
        {"_commodities.xml", false},          {"commodities.xml", false},
        {"extra_commodities.xml.bak", false}, {"extra_commodities.XML", false},
    };
    for (const auto& name : names) EXPECT_EQ(isExtraCommodityCatalogue(name.first), name.second) << name.first;

    const std::pair<float, const char*> texts[] = {
        {0.0f, "{\"val\":0.0000000}"}, {0.55f, "{\"val\":0.5500000}"}, {1.0f, "{\"val\":1.0000000}"}};
    for (const auto& text : texts) EXPECT_EQ(loadingProgressText(text.first), text.second);
}

TEST_F(LoadingTest, StartUpTakesTheFoldersAndScalesThatFitTheWindow) {
    EglContext& gl = EglContext::shared();
    if (!gl.ok()) GTEST_SKIP() << gl.error();
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(extensions, nullptr);
    ASSERT_EQ(std::strstr(extensions, "GL_APPLE_texture_2D_limited_npot"), nullptr) << "Mesa is expected to lack it";

    struct Case {
        uint32_t windowWidth, windowHeight;
        const char* aspect;
        uint32_t designWidth, designHeight;
        const char* images;
        float contentScale;
        float fontScale;
        const char* fallbackFolder;
    };
    const Case cases[] = {
        {1366, 768, "1366x768", 1366, 768, "1366x768", 1.0f, 1.0f, ""},
        // view scale 1.5: glyphs at twice the content pixels
        {2049, 1152, "1366x768", 1366, 768, "1366x768", 1.0f, 2.0f, ""},
        // the first image set whose area covers the window; view scale 0.625
        {1280, 960, "1024x768", 1024, 768, "2048x1536", 2.0f, 1.0f, "1024x768"},
        // none covers it: the largest, view scale 1.46
        {3000, 2250, "1024x768", 1024, 768, "2048x1536", 2.0f, 2.0f, "1024x768"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
        ofTexture::setPowerOfTwoSizes(false);
        ScreenScaler::instance().setWindowSize(c.windowWidth, c.windowHeight);
        auto app = makeApplication(kFixtures + "/startup");
        app->init();

        EXPECT_TRUE(ofTexture::getPowerOfTwoSizes());
        EXPECT_EQ(app->getAspect(), c.aspect);
        const ScreenScaler& scaler = ScreenScaler::instance();
        EXPECT_EQ(scaler.designWidth, c.designWidth);
        EXPECT_EQ(scaler.designHeight, c.designHeight);
        EXPECT_EQ(app->overlay.getFrame().width, static_cast<float>(c.designWidth));
        EXPECT_FLOAT_EQ(scaler.contentScale, c.contentScale);
        ASSERT_NE(app->getImageManager(), nullptr);
        EXPECT_EQ(app->getImageManager()->resolutionSet(0).folder, c.images);
        EXPECT_EQ(app->getImageManager()->resolutionSet(1).folder, c.fallbackFolder);
        ASSERT_NE(app->getFontManager(), nullptr);
        EXPECT_EQ(app->getFontManager()->getFontScale(), c.fontScale);
        EXPECT_NE(app->getLayoutManager(), nullptr);
        EXPECT_NE(app->getConfig(), nullptr);
        EXPECT_NE(app->getNetworking(), nullptr);
        EXPECT_NE(getDownloadManager(), nullptr);
        EXPECT_TRUE(app->firstRunFrame);
        setApplication(nullptr);
    }
    ofTexture::setPowerOfTwoSizes(false);
}

TEST_F(LoadingTest, WithoutFittingFoldersStartUpLogsAndGoesOn) {
    ScreenScaler::instance().setWindowSize(1024, 768);
    auto app = makeApplication(kFixtures + "/loading/shop");
    const std::string log = capturedStdout([&] { app->init(); });
    EXPECT_NE(log.find("OF_FATAL_ERROR: Cannot find proper aspect for current resolution; build fail"),
              std::string::npos);
    EXPECT_NE(log.find("OF_FATAL_ERROR: Cannot find proper images for current resolution; build fail"),
              std::string::npos);
    EXPECT_EQ(app->getImageManager()->resolutionSet(0).folder, "");
    EXPECT_NE(app->getFontManager(), nullptr);
    EXPECT_TRUE(app->firstRunFrame);
}

TEST_F(LoadingTest, TheSettingsStoreAsksTheGameServerWhicheverWasMadeFirst) {
    for (bool networkingFirst : {true, false}) {
        SCOPED_TRACE(networkingFirst ? "client first" : "settings first");
        auto app = makeApplication(kFixtures + "/loading");
        if (networkingFirst) app->createNetworking();
        app->initConfig();
        if (!networkingFirst) app->createNetworking();
        expectLocalServer(*app);
        app->getNetworking()->setDelegate(app.get());
        Recorder recorder(*app);
        // A reload asks for new settings; the refused download still answers.
        app->getConfig()->reload();
        EXPECT_TRUE(pumpUntil(*app, [&] { return !recorder.named(event_config_file_update).empty(); }));
        setApplication(nullptr);
    }
}

TEST_F(LoadingTest, LoadingAnnouncesItsProgressAndEndsOnTheMainMenu) {
    auto app = makeApplication(kFixtures + "/loading");
    app->initConfig();
    app->loadLayouts();
    app->firstRunFrame = true;
    app->stepBudgetMs = 0;
    getCommandHandlers()[std::string()] = nullptr;
    Recorder recorder(*app);

    const std::string log = capturedStdout([&] { app->load(); });

    const std::vector<Recorder::Entry> progress = recorder.named(event_application_progress_loading);
    ASSERT_EQ(progress.size(), kProgress.size());
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].value, kProgress[i]) << i;
        EXPECT_EQ(progress[i].loaded, i + 1 == progress.size()) << "loaded only before the last, at " << i;
    }
    const std::vector<std::string> names = recorder.names();
    ASSERT_EQ(names.size(), kProgress.size() + 1);
    EXPECT_EQ(names[names.size() - 2], event_application_launch) << "launch comes after 0.95, before 1";

    EXPECT_EQ(app->stepBudgetMs, 14u);
    EXPECT_EQ(getCommandHandlers()[std::string()], app.get());
    EXPECT_TRUE(app->layoutChangeQueued()) << "the main menu is asked for";
    EXPECT_NE(log.find("No edition object is registered under \"current_game\""), std::string::npos)
        << "without the key, loading says so and goes on";

    // "commodities.xml" and the longer "*_commodities.xml" only.
    CommodityManager* goods = app->getCommodityManager();
    EXPECT_NE(goods->findCommodity("mana"), nullptr);
    EXPECT_NE(goods->findCommodity("hint1"), nullptr);
    EXPECT_EQ(goods->findCommodity("hint2"), nullptr) << "\"_commodities.xml\" is no catalogue";
    EXPECT_EQ(goods->findCommodity("hint3"), nullptr);

    EXPECT_NE(app->getNotificationMng(), nullptr);
    EXPECT_NE(app->getAchievementsMng(), nullptr);
    EXPECT_NE(app->getInAppManager(), nullptr);
    EXPECT_EQ(app->getLocalNotificationScheduler(), nullptr) << "the device has no local notifications";

    // The graphics steps wait for the main thread's frames.
    EXPECT_FALSE(app->isDone());
    // The frame's budget is read off a clock that stands still here: a loaded
    // machine or a sanitizer build must not push a step to the next frame.
    app->setClock([] { return uint32_t(0); });
    double ms = 16.0;
    app->update(ms);
    EXPECT_TRUE(app->isDone()) << "the cheap steps fit one frame";
    EXPECT_TRUE(app->getGroupImagesManager()->isLoaded()) << "read at its first use";
    EXPECT_FALSE(app->firstRunFrame);

    // A later loading is no launch.
    app->load();
    EXPECT_EQ(recorder.named(event_application_launch).size(), 1u);
}

TEST_F(LoadingTest, AFailedGameServerRequestDoesNotStopLoading) {
    auto app = makeApplication(kFixtures + "/loading");
    app->initConfig();
    app->createNetworking();
    expectLocalServer(*app);
    Recorder recorder(*app);
    app->load();
    EXPECT_TRUE(app->loadingFinished);
    EXPECT_EQ(app->getNetworking()->getDelegate(), app.get());
    // The settings request was sent and failed; the reply handler still ran.
    EXPECT_TRUE(pumpUntil(*app, [&] { return !recorder.named(event_config_file_update).empty(); }));
}

// The loader thread against a frame loop over the shipped data: progress on
// the loader, everything handed over on the main thread, in order, and the
// graphics steps of the real image cache under Mesa.
TEST_F(LoadingTest, OnTheLoaderThreadTheMainThreadRunsTheHandedOverWork) {
    EglContext& gl = EglContext::shared();
    if (!gl.ok()) GTEST_SKIP() << gl.error();
    ScreenScaler::instance().setWindowSize(1024, 768);
    auto app = makeApplication(PK_DATA_DIR);
    app->init();
    expectLocalServer(*app);
    Recorder recorder(*app);
    const std::thread::id mainThread = std::this_thread::get_id();

    app->startLoader();
    int frames = 0;
    ASSERT_TRUE(pumpUntil(*app, [&] { return app->loadingFinished && app->isDone() && !app->loaderRunning(); },
                          &frames));
    EXPECT_GT(frames, 0);

    const std::vector<Recorder::Entry> progress = recorder.named(event_application_progress_loading);
    ASSERT_EQ(progress.size(), kProgress.size());
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].value, kProgress[i]);
        EXPECT_NE(progress[i].thread, mainThread) << "progress is sent by the loader";
    }
    const std::vector<Recorder::Entry> launch = recorder.named(event_application_launch);
    ASSERT_EQ(launch.size(), 1u);
    EXPECT_EQ(launch[0].thread, mainThread);

    EXPECT_TRUE(app->immediate) << "after loading, steps run where they are added";

    // The group and element pictures are not read while loading (the main
    // menu shows none); a screen past it has them decoded in the background,
    // and their first use makes the textures from what was decoded.
    ImageManager* images = app->getImageManager();
    const std::vector<std::string> sheets = GroupImagesManager::picturePaths(groupImagesDescription(images));
    const std::vector<std::string> elements = ElementImagesManager2::picturePaths("elements/elements.xml", images);
    ASSERT_FALSE(sheets.empty());
    ASSERT_FALSE(elements.empty());
    auto status = [images](const std::string& path) {
        return images->entryStatus(ImageManager::cacheKey(images->imagePath(path, 0)));
    };
    for (const std::string& path : sheets) EXPECT_FALSE(status(path)) << path << " is read while loading";
    for (const std::string& path : elements) EXPECT_FALSE(status(path)) << path << " is read while loading";
    app->decodeIconPicturesAhead();
    ASSERT_TRUE(pumpUntil(*app, [&] {
        return status(sheets.front()) && status(sheets.front())->state == ImageManager::kDecoded &&
               status(elements.front()) && status(elements.front())->state == ImageManager::kDecoded;
    }));
    EXPECT_GT(app->getGroupImagesManager()->largestSize.x, 0.0f);
    // Held by their managers alone, textures made and pixels freed.
    for (const std::string& path : sheets) {
        const auto status = images->entryStatus(ImageManager::cacheKey(images->imagePath(path, 0)));
        ASSERT_TRUE(status) << path;
        EXPECT_EQ(status->state, ImageManager::kReady) << path;
        EXPECT_EQ(status->references, 1) << path;
        EXPECT_EQ(status->image->getPixels(), nullptr) << path;
    }
    const ElementImageRect first = app->getElementImagesManager()->imageFor(
        app->getElementImagesManager()->elementPictures().begin()->first);
    ASSERT_NE(first.image, nullptr);
    EXPECT_TRUE(first.image->getTextureReference().isAllocated());
    const auto atlas = images->entryStatus(ImageManager::cacheKey(images->imagePath(elements.front(), 0)));
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->references, 1) << elements.front();
    EXPECT_NE(app->getCommodityManager()->findCommodity("mana"), nullptr);
    EXPECT_FALSE(app->getGameFlow()->gameList().getPackagesInOrder().empty());
}

// A loader waiting for the main thread is let go when the application shuts
// down, whether the platform stops it first or the application just goes.
TEST_F(LoadingTest, ShuttingDownDuringLoadingEndsTheLoader) {
    for (bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "stopped, then destroyed" : "destroyed");
        auto app = makeApplication(kFixtures + "/loading");
        app->initConfig();
        Recorder recorder(*app);
        app->startLoader();
        // No frame runs: the loader waits at its first hand-over.
        const auto deadline = waiting::deadline(std::chrono::seconds(20));
        while (recorder.named(event_application_progress_loading).size() < 2 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(recorder.named(event_application_progress_loading).size(), 2u) << "the loader never reached its first hand-over";
        if (stopFirst) {
            app->stopLoader();
            EXPECT_FALSE(app->loaderRunning());
            EXPECT_FALSE(app->loadingFinished);
            double ms = 16.0;
            app->update(ms);
            EXPECT_EQ(app->getCommodityManager()->findCommodity("mana"), nullptr) << "dropped hand-over ran";
        }
        setApplication(nullptr);
        app.reset();
        EXPECT_EQ(recorder.named(event_application_progress_loading).size(), 2u);
    }
}

/*
 * Tests Application's own behaviour. This covers how folders and relative paths join, which
 * managers exist at construction and which come later, and the four events it hears. It also
 * covers the background writer that lives and dies with it, sound loading and focus handling,
 * frame stepping, and the recursive focus lock. Tests that need files or sounds install a scripted
 * or picture device and a fake or real sound factory first, and uninstall them after the
 * application is gone.
 */
#include "app/Application.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/ScriptableDevice.h"
#include "kit/ResourceRoot.h"
#include "kit/SoundFixtures.h"
#include "media/FakeSounds.h"
#include "media/SoundFactory.h"
#include "media/PictureDevice.h"
#include "media/PlayerSounds.h"

#include <gtest/gtest.h>

#include "media/ImageManager.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "core/BackgroundWriter.h"
#include "core/EventListener.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ScriptableDevice.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/NotificationMng.h"
#include "shop/BonusChecker.h"
#include "core/Command.h"
#include "core/IUpdatable.h"
#include "ui/LayoutManager.h"

#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>

namespace {

// Every trailing slash is stripped, including a doubled one.
TEST(Application, FoldersAreStoredWithoutTrailingSlashes) {
    Application application;
    application.setDataFolder("/home/p/.local/share/PellixKavrin//");
    application.setResourceFolder("/opt/game/data/");
    EXPECT_EQ(application.getDataFolder(), "/home/p/.local/share/PellixKavrin");
    EXPECT_EQ(application.getResourceFolder(), "/opt/game/data");
}

// Leading slashes of the relative part are dropped, so "//a/b.xml" gives "/save/a/b.xml". An empty
// part gives "/save/" for data but "/res" for resources. A backslash is kept as an ordinary
// character, and documentsPath falls back to the data folder.
TEST(Application, PathsJoinFolderAndRelativePath) {
    Application application;
    application.setDataFolder("/save//");
    application.setResourceFolder("/res/");
    struct Case {
        std::string actual;
        const char* expected;
    } cases[] = {
        {application.dataPath("config.txt"), "/save/config.txt"},
        {application.dataPath("/episode1_save.xml"), "/save/episode1_save.xml"},
        {application.dataPath("//a/b.xml"), "/save/a/b.xml"},
        {application.dataPath(""), "/save/"},
        {application.resourcePath("data/config.txt"), "/res/data/config.txt"},
        {application.resourcePath("/data/links.plist"), "/res/data/links.plist"},
        {application.resourcePath("\\data"), "/res\\data"},
        {application.resourcePath(""), "/res"},
        // no documents folder in this build: documents are data
        {application.documentsPath("feature.xml"), "/save/feature.xml"},
        {application.userConfigPath(), "/save/config.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// The root start-up finds in a build tree is the shipped data folder, and
// the shipped names are reached below it exactly once.
TEST(Application, TheResourceRootOfABuildTreeHoldsTheShippedNames) {
    // The expected root below is PK_DATA_DIR, so the test skips whenever PK_RESOURCE_DIR holds a
    // non-empty value.
    const char* before = std::getenv("PK_RESOURCE_DIR");
    if (before && *before) GTEST_SKIP() << "PK_RESOURCE_DIR is set";
    Application application;
    application.setResourceFolder(findResourceRoot());
    // The build's folder is normalised before comparing, so a trailing slash or "./" in
    // PK_DATA_DIR still matches.
    EXPECT_EQ(application.getResourceFolder(), std::filesystem::path(PK_DATA_DIR).lexically_normal().string());
    for (const char* name : {"data/pellix_morv.xml", "data/achievements.xml", "data/layouts_dictionary.xml"})
        EXPECT_TRUE(std::filesystem::is_regular_file(application.resourcePath(name))) << name;
}

// Without an image cache imagePath returns "". Slashes at either end of a set's folder are
// trimmed, so "1366x768/" and "/683x384" both become one path segment under resolution. The second
// argument chooses the set, and set 0 is the default.
TEST(Application, ImagePathsGoThroughTheResolutionSetsOfItsImageCache) {
    Application application;
    application.setResourceFolder("/res/");
    EXPECT_EQ(application.imagePath("interface/a.png"), "") << "no cache yet";
    application.createImageManager();
    ImageManager* images = application.getImageManager();
    ASSERT_NE(images, nullptr);
    images->setResolutionSet(0, {"1366x768/", 1.0f});
    images->setResolutionSet(1, {"/683x384", 2.0f});
    EXPECT_EQ(application.imagePath("interface/a.png"), "/res/resolution/1366x768/interface/a.png");
    EXPECT_EQ(application.imagePath("/interface/a.png", 1), "/res/resolution/683x384/interface/a.png");
    EXPECT_EQ(images->imagePath("a.png", 1), application.imagePath("a.png", 1));
}

// The aspect starts as "1024x768". setAspect trims the trailing slash, and an empty layout name
// keeps the folder's slash.
TEST(Application, LayoutPathsLieInTheFolderOfTheDesignAspect) {
    Application application;
    application.setResourceFolder("/res/");
    EXPECT_EQ(application.getAspect(), "1024x768");
    const std::pair<const char*, const char*> cases[] = {
        {"main_menu.xml", "/res/aspect/1024x768/main_menu.xml"},
        {"/dialogs/box.xml", "/res/aspect/1024x768/dialogs/box.xml"},
        {"", "/res/aspect/1024x768/"},
    };
    for (const auto& c : cases) EXPECT_EQ(application.aspectPath(c.first), c.second) << c.first;
    application.setAspect("1366x768/");
    EXPECT_EQ(application.aspectPath("layouts.xml"), "/res/aspect/1366x768/layouts.xml");
}

// now is read from the system clock in the constructor, so it falls between the two readings
// around it.
TEST(Application, StartsWithTheSystemTimeAndNoSettingsStore) {
    std::time_t before = std::time(nullptr);
    Application application;
    std::time_t after = std::time(nullptr);
    EXPECT_GE(application.now, before);
    EXPECT_LE(application.now, after);
    EXPECT_EQ(application.getConfig(), nullptr);
}

// The destructor clears the global pointer only when it points at the dying object, so destroying
// other leaves kept registered.
TEST(Application, GlobalPointerIsClearedWhenTheApplicationDies) {
    EXPECT_EQ(getApplication(), nullptr);
    {
        Application application;
        setApplication(&application);
        EXPECT_EQ(getApplication(), &application);
    }
    EXPECT_EQ(getApplication(), nullptr);

    Application kept;
    setApplication(&kept);
    { Application other; }
    EXPECT_EQ(getApplication(), &kept);
    setApplication(nullptr);
}

// --- Sounds and music ---

// An application with its settings in a fresh data folder and a resource
// folder holding a small sound table and music file, played by fake sounds.
class SoundApplication : public ::testing::Test {
protected:
    // Writes a sound table with one preloaded and one lazy sound, and a music table with two
    // tracks and a "menu" list that holds only theme.
    void SetUp() override {
        installDevice(std::make_unique<PictureDevice>());
        folder = m_sounds.dir();
        std::filesystem::create_directories(folder + "/data");
        std::filesystem::create_directories(folder + "/res/sounds");
        m_sounds.write("res/sounds/sounds.xml", R"(<Sounds>
            <Sound name="kept" preload="1">kept.ogg</Sound>
            <Sound name="lazy">lazy.ogg</Sound>
        </Sounds>)");
        m_sounds.write("res/sounds/music.xml", R"(<Musics>
            <Music name="theme">theme.ogg</Music>
            <Music name="solo">solo.ogg</Music>
            <PlayLists><List id="menu"><Item name="theme"/></List></PlayLists>
        </Musics>)");
        // The fake factory records into log and events. It is installed before the application is
        // made and removed only after TearDown has reset the application.
        installSoundFactory(std::make_unique<fakesound::FakeSoundFactory>(log, events));
        app = std::make_unique<Application>();
        app->setResourceFolder(folder + "/res");
        app->setDataFolder(folder + "/data");
        app->initConfig();
    }
    void TearDown() override {
        // The application goes first so its sounds and music are released while the factory and
        // device are still installed.
        app.reset();
        installSoundFactory(nullptr);
        installDevice(nullptr);
    }
    void setOptions(const std::string& value) {
        for (const char* key : {ConfigKey::options_sound, ConfigKey::options_voice, ConfigKey::options_music})
            app->getConfig()->setString(key, value);
    }
    // Assumes the named track exists and was made by the fake factory; any other track would be
    // dereferenced as null.
    fakesound::FakeMusic& track(const std::string& name) {
        return *dynamic_cast<fakesound::FakeMusic*>(app->getMusicManager().findMusic(name));
    }

    soundtest::SoundFolder m_sounds;
    std::string folder;
    fakesound::SoundLog log;
    std::vector<std::string> events;
    std::unique_ptr<Application> app;
};

// "1", "2" and "-1" turn every switch on; "0", "", "yes" and "1.0" turn them off. Stopping solo
// before each loadSounds makes play("solo") report only the current setting.
TEST_F(SoundApplication, LoadSoundsReadsBothFilesAndTurnsEachSwitchOnOnlyForAWholeNumberOtherThanZero) {
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"1", true}, {"2", true}, {"-1", true}, {"0", false}, {"", false}, {"yes", false}, {"1.0", false}};
    for (const auto& c : cases) {
        setOptions(c.value);
        app->getMusicManager().stopIfPlaying("solo");
        app->loadSounds();
        EXPECT_EQ(app->getSoundLoader().soundsEnabled.load(), c.on) << c.value;
        EXPECT_EQ(app->getSoundLoader().voicesEnabled.load(), c.on) << c.value;
        EXPECT_EQ(app->getMusicManager().play("solo"), c.on) << c.value;
    }
    // Track names are full paths below res/sounds, and the preloaded sound plays at once with a
    // non-zero id.
    EXPECT_EQ(track("theme").name, folder + "/res/sounds/theme.ogg");
    EXPECT_NE(app->getSoundLoader().playSound("kept"), 0);
}

TEST_F(SoundApplication, LosingFocusSilencesTheMusicAndFreesSoundsMadeOnFirstPlayUntilFocusReturns) {
    setOptions("1");
    app->loadSounds();
    // The lazy sound is made on its first play, so that play returns 0, and the log is awaited
    // until the play is recorded.
    EXPECT_EQ(app->getSoundLoader().playSound("lazy"), 0);
    ASSERT_TRUE(log.waitUntil([this] { return log.plays.size() == 1; }));
    MusicManager& music = app->getMusicManager();
    music.playList("menu");
    ASSERT_TRUE(music.play("solo"));

    // Losing focus stops the single track, pauses the list's track and destroys only the sound
    // made on first play. A later update does not resume anything.
    app->onFocusLost();
    EXPECT_EQ(music.currentName(), "");
    EXPECT_FALSE(track("solo").isPlaying());
    EXPECT_TRUE(track("theme").paused());
    EXPECT_EQ(log.read<std::vector<std::string>>([this] { return log.destroyed; }),
              std::vector<std::string>{folder + "/res/sounds/lazy.ogg"});
    // update takes the frame time by reference, so it needs a named double.
    double frame = 10.0;
    music.update(frame);
    EXPECT_TRUE(track("theme").paused());

    // The setting says whether the music comes back.
    app->getConfig()->setString(ConfigKey::options_music, "0");
    // With music switched off in the settings, regaining focus leaves the list paused; with it on,
    // the next update plays it again.
    app->onFocusGained();
    music.update(frame);
    EXPECT_TRUE(track("theme").paused());
    app->getConfig()->setString(ConfigKey::options_music, "1");
    app->onFocusGained();
    music.update(frame);
    EXPECT_TRUE(track("theme").isPlaying());
}

// The shipped sounds through the kit player's sounds (the platform's) on the loopback mixer.
TEST(ShippedSounds, TheDialogAndButtonSoundsPlayAtOnceAndBothMusicListsSound) {
    if (!soundtest::haveSox()) GTEST_SKIP() << "sox is not installed";
    // Needs sox for the duration checks. Opens 32 channels on the loopback mixer at 44100 Hz, so
    // each mixed sample can be rendered and measured.
    ASSERT_TRUE(ofSoundGetSystem().init(32, AudioOutput::Loopback, 44100));
    auto device = std::make_unique<PictureDevice>();
    device->flags["canPlayMusic"] = true;
    installDevice(std::move(device));
    installSoundFactory(std::make_unique<PlayerSoundFactory>());
    {
        Application app;
        app.setResourceFolder(PK_DATA_DIR);
        // Any text printed while loading counts as a failure, since a missing or refused file
        // would be reported on stdout.
        testing::internal::CaptureStdout();
        app.loadSounds();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // nothing missing, nothing refused

        for (const char* name : {"click", "sfx_btn_hover", "dlg_appear", "dlg_dismiss"}) {
            EXPECT_NE(app.getSoundLoader().playIfEnabled(name), 0) << name;
            // 441 samples at 44100 Hz is 10 ms, so the sound must be audible at once. The
            // following second of mixing lets it finish before the next name.
            EXPECT_GT(soundtest::rms(soundtest::renderMix(441)).left, 0.01) << name;
            soundtest::renderMix(44100);
        }
        MusicManager& music = app.getMusicManager();
        for (const char* list : {"menu", "game"}) {
            ASSERT_NE(music.findPlayList(list), nullptr) << list;
            music.playList(list);
            double frame = 600.0;
            music.update(frame);
            // 22050 samples is half a second of the list's first track after one update.
            EXPECT_GT(soundtest::rms(soundtest::renderMix(22050)).left, 0.01) << list;
            for (const auto& item : music.findPlayList(list)->items) {
                // soxi -D prints each track's length in seconds, and each must lie between 10 and
                // 20.
                double seconds = std::atof(shellOutput("soxi -D '" + item.music->name + "'").c_str());
                EXPECT_GE(seconds, 10.0) << item.music->name;
                EXPECT_LE(seconds, 20.0) << item.music->name;
            }
        }
        EXPECT_TRUE(music.findPlayList("game")->shuffle);
        EXPECT_EQ(music.findPlayList("game")->items.size(), 2u);
    }
    installSoundFactory(nullptr);
    installDevice(nullptr);
    ofSoundShutdown();
}

// The writer starts with the application and is the one the lower layers
// reach; at shut-down everything handed to it lands before it goes.
TEST(Application, ItsWriterLivesWithItAndWritesEverythingHandedOverBeforeItGoes) {
    ScriptableDevice::Install device;
    {
        Application application;
        EXPECT_EQ(getBackgroundWriter(), &application.getWriter());
        EXPECT_TRUE(application.getWriter().isRunning());
        // Twenty saves go to seven files through i % 7, so the last value each file gets comes
        // from i = 13 to 19, for example file6 gets 13 and file0 gets 14.
        for (int i = 0; i < 20; ++i) saveDocument("/save/file" + std::to_string(i % 7), std::to_string(i));
    }
    EXPECT_EQ(getBackgroundWriter(), nullptr);
    for (int i = 13; i < 20; ++i) EXPECT_EQ(device->files["/save/file" + std::to_string(i % 7)], std::to_string(i));
}

// A focus loss may be followed by a kill: every save handed over before it is
// on disk when it returns.
TEST(Application, LosingFocusWritesEverySaveHandedOver) {
    ScriptableDevice::Install device;
    Application application;
    // The same seven files as above, but here onFocusLost alone must have written the last value
    // for each of them.
    for (int i = 0; i < 20; ++i) saveDocument("/save/file" + std::to_string(i % 7), std::to_string(i));
    application.onFocusLost();
    for (int i = 13; i < 20; ++i) EXPECT_EQ(device->files["/save/file" + std::to_string(i % 7)], std::to_string(i));
}

// --- The object: what exists when, construction and destruction ---

static_assert(std::is_base_of<IUpdatable, Application>::value, "the application is advanced per frame");
static_assert(std::is_base_of<IUpdatable, GameFlow>::value, "so is the flow controller");
static_assert(std::is_base_of<IUpdatable, Game>::value, "and each game");

// Loading-time managers are null after construction. The element images, group images and message
// boxes exist, and the bonus checker is not created.
TEST(Application, ManagersMadeWhileLoadingAreNullAndThoseMadeWithItExist) {
    Application app;
    const std::pair<const void*, const char*> later[] = {
        {app.getLayoutManager(), "layouts"},
        {app.getFontManager(), "fonts"},
        {app.getImageManager(), "image cache"},
        {app.getConfig(), "settings"},
        {app.getLocalization(), "localisation"},
        {app.getQuoteTable(), "quotes"},
        {app.getNetworking(), "game server"},
        {app.getCloudManager(), "cloud"},
        {app.getStatisticsManager(), "statistics"},
        {app.getAchievementsMng(), "achievements"},
        {app.getNotificationMng(), "notification log"},
        {app.getRemoteNotificationManager(), "remote notifications"},
        {app.getLocalNotificationScheduler(), "local notifications"},
        {app.getInAppManager(), "in-app purchases"},
        {app.getTimedSale(), "timed sale"},
        {app.getGameAnalytics(), "analytics"},
    };
    for (const auto& member : later) EXPECT_EQ(member.first, nullptr) << member.second;
    EXPECT_NE(app.getElementImagesManager(), nullptr);
    EXPECT_NE(app.getGroupImagesManager(), nullptr);
    EXPECT_NE(app.getMessageBoxManager(), nullptr);
    EXPECT_EQ(BonusChecker::instance(), nullptr);

    EXPECT_EQ(app.stepBudgetMs, 14u);
    EXPECT_TRUE(app.requestSettingsAtStart);
    EXPECT_FALSE(app.loadingFinished);
    EXPECT_FALSE(app.activationCounted);
    EXPECT_FALSE(app.firstRunFrame);
    EXPECT_FALSE(app.returnedFromBackground);
    EXPECT_EQ(app.orientationRestriction, 0);
    EXPECT_EQ(app.focusState, 0);
    EXPECT_EQ(app.launchSource, 0);
    EXPECT_EQ(app.lostFocusType, 0u);
    EXPECT_TRUE(app.glyphSet.empty());
    EXPECT_TRUE(app.isDone());
    EXPECT_FALSE(app.immediate.load());
    // The application is its own change-widget delegate.
    EXPECT_EQ(app.getChangeWidgetController().delegate, static_cast<ChangeWidgetControllerDelegate*>(&app));
}

// The game file needs only the resource folder, but the element images file lies in the image
// cache's resolution set. Unknown, empty or upper-case roles give "".
TEST(Application, DataFilePathsByRoleNeedTheImageCacheOnlyForPictures) {
    Application app;
    app.setResourceFolder("/res/");
    EXPECT_EQ(app.getPath("game_file"), "/res/data/pellix_morv.xml");
    EXPECT_EQ(app.getPath("element_images_file"), "") << "no image cache yet";
    app.createImageManager();
    app.getImageManager()->setResolutionSet(0, {"1366x768/", 1.0f});
    EXPECT_EQ(app.getPath("element_images_file"), "/res/resolution/1366x768/elements/elements.xml");
    for (const char* role : {"", "games", "GAME_FILE"}) EXPECT_EQ(app.getPath(role), "") << role;
}

// Records what reaches the application's event part; answers as it does.
class ListeningApplication : public Application {
public:
    // Records each event and then answers exactly as Application does.
    bool onEvent(Event* event) override {
        heard.push_back(event->name);
        return Application::onEvent(event);
    }
    std::vector<std::string> heard;
};

class LaterListener : public EventListener {
public:
    // Returning false lets every later listener also receive the event.
    bool onEvent(Event* event) override {
        heard.push_back(event->name);
        return false;
    }
    std::vector<std::string> heard;
};

TEST(Application, HearsItsFourEventsWithoutConsumingThemAndNothingOnceGone) {
    const std::vector<std::string> its = {system_aspect_changed_event, system_aspect_changing_event,
                                          event_inapp_buy, event_return_to_game_from_reaction};
    LaterListener later;
    {
        ListeningApplication app;
        // Added after the application was constructed, so later is registered behind it.
        for (const std::string& name : its) EventManager::instance()->addListener(name, &later);
        for (const std::string& name : its) EXPECT_FALSE(sendEventByName(name, nullptr)) << name;
        // The application does not hear this event, which is why heard equals exactly its four
        // names.
        EXPECT_FALSE(sendEventByName(event_layout_did_change, nullptr));
        EXPECT_EQ(app.heard, its);
        EXPECT_EQ(later.heard, its) << "every listener after the application hears them";
    }
    later.heard.clear();
    // After the application is gone, later still receives all four without the dead application
    // being called.
    for (const std::string& name : its) sendEventByName(name, nullptr);
    EXPECT_EQ(later.heard, its);
    // The event manager outlives this test, so later is removed before it goes out of scope.
    EventManager::instance()->removeListener(&later);
}

// An application destroyed at any point before loading has made its managers,
// or after some start-up steps, deletes what exists and nothing else; the
// address sanitizer run checks that nothing is touched after it went.
TEST(Application, DestroyedBeforeLoadingOrPartWayThroughStartUpLeavesNothingBehind) {
    ScriptableDevice::Install device;
    const struct {
        const char* name;
        std::function<void(Application&)> steps;
    } cases[] = {
        {"nothing", [](Application&) {}},
        {"settings", [](Application& app) { app.initConfig(); }},
        {"settings and game server",
         [](Application& app) {
             app.initConfig();
             app.createNetworking();
         }},
        {"image cache", [](Application& app) { app.createImageManager(); }},
        {"screen registry", [](Application& app) { app.loadLayouts(); }},
        {"notification log", [](Application& app) { app.setNotificationMng(std::make_unique<NotificationMng>()); }},
        // The light timer leaves the scheduler when the flow controller goes.
        {"light timer", [](Application& app) { app.getGameFlow()->startLightTimer(); }},
        {"bonus checker", [](Application&) { BonusChecker::createInstance(); }},
        {"a queued step", [](Application& app) { app.addStep(&Application::runMainThreadTasks); }},
    };
    // Each case makes an application, registers it globally, sets its folders and runs its steps
    // before destroying it. Afterwards the global pointer and the bonus checker are null, no
    // command handler is left under an empty name, and events sent afterwards reach no dead
    // object.
    for (const auto& c : cases) {
        {
            Application app;
            setApplication(&app);
            app.setDataFolder("/save");
            app.setResourceFolder("/res");
            c.steps(app);
        }
        EXPECT_EQ(getApplication(), nullptr) << c.name;
        EXPECT_EQ(BonusChecker::instance(), nullptr) << c.name;
        EXPECT_EQ(getCommandHandlers().count(std::string()), 0u) << c.name;
        for (const char* name : {system_aspect_changed_event, event_inapp_buy}) sendEventByName(name, nullptr);
    }
}

TEST(Application, SavesNothingWhenDestroyed) {
    ScriptableDevice::Install device;
    std::map<std::string, std::string> before;
    {
        Application app;
        setApplication(&app);
        app.setDataFolder("/save");
        app.setResourceFolder("/res");
        app.initConfig();
        // Flushing lands the store's start-up writes, so the snapshot already holds config.txt.
        app.getWriter().flush();
        before = device->files;
        ASSERT_EQ(before.count("/save/config.txt"), 1u);
        app.getConfig()->setString(ConfigKey::options_music, "0");
        app.getConfig()->setInt(ConfigKey::social_net_session_begin, 7);
    }
    // The changes made after the snapshot were never written, since destruction does not save the
    // store.
    EXPECT_EQ(device->files, before);
}

// Before loading has finished a frame advances only the switcher, the overlay
// and the queued loading steps, within the step budget.
TEST(Application, AFrameBeforeLoadingRunsTheQueuedStepsWithinItsBudget) {
    Application app;
    int ran = 0;
    // The posted task only runs when the queued runMainThreadTasks step is reached.
    app.getMainThreadQueue().post([&ran] { ++ran; });
    app.addStep(&Application::runMainThreadTasks);
    app.now = 0;
    double frame = 16.0;
    app.update(frame);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(app.isDone());
    // now was set to 0, so any later value proves the frame took a new time stamp.
    EXPECT_GT(app.now, 0) << "the frame stamps the current time";
}

// A focus handler on another thread holds the focus lock, takes it again
// inside and queues a step under it; the main thread runs the step.
TEST(Application, FocusLockIsRecursiveAndStepsMayBeQueuedWhileItIsHeld) {
    Application app;
    int ran = 0;
    // Locks twice on one thread, which a recursive mutex allows, and queues the step while still
    // holding it.
    std::thread focusHandler([&app, &ran] {
        std::lock_guard<std::recursive_mutex> outer(app.focusLock);
        std::lock_guard<std::recursive_mutex> inner(app.focusLock);
        app.focusState = 1;
        app.getMainThreadQueue().post([&ran] { ++ran; });
        app.addStep(&Application::runMainThreadTasks);
        app.focusState = 0;
    });
    focusHandler.join();
    // The thread released both locks on exit, so the main thread can take the lock, and as a
    // recursive mutex take it again.
    EXPECT_TRUE(app.focusLock.try_lock());
    EXPECT_TRUE(app.focusLock.try_lock()) << "recursive";
    // The queued step runs here while the main thread holds the focus lock twice. The two unlocks
    // that follow match the two try_lock calls.
    EXPECT_FALSE(app.runPending(0));
    app.focusLock.unlock();
    app.focusLock.unlock();
    EXPECT_EQ(ran, 1);
}

} // namespace

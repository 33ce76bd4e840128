// The desktop device and its window. Without a window, minimising and
// restoring still run the application's focus handlers, and the window mode
// reads as windowed. Under a virtual display of the test's own: the window is
// titled with the game id; toggling fullscreen goes through the kit window
// and stores "Windowed" in the settings store, whose outside layer is the
// registry file; a failed login leaves the window alone; minimising sends the
// iconify request a window manager acts on (the test plays that manager and
// unmaps the window), and restoring maps the window again, which the kit
// reports as the focus coming back.

#include "platform/win/WinDevice.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"
#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"
#include "kit/ofBaseApp.h"
#include "kit/ofGraphics.h"
#include "media/FakeSounds.h"
#include "online/social/ScriptedSocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "platform/win/CRegistry.h"
#include "platform/win/PlatformWorld.h"
#include "platform/win/Win32ExternalCfg.h"

#include <GL/freeglut.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

// Last: Xlib's macros (None, Status, Bool) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using DesktopWindowless = PlatformWorld<WinDevice>;

TEST_F(DesktopWindowless, MinimisingAndRestoringRunTheApplicationsFocusHandlers) {
    fakesound::SoundLog sounds;
    std::vector<std::string> musicEvents;
    installSoundFactory(std::make_unique<fakesound::FakeSoundFactory>(sounds, musicEvents));
    const std::string musicFile = root + "/music.xml";
    std::ofstream(musicFile) << R"(<Musics><Music name="theme">theme.ogg</Music></Musics>)";
    MusicManager& music = app->getMusicManager();
    music.load(musicFile, root);
    config().setBool(ConfigKey::options_music, true);
    ASSERT_TRUE(music.play("theme"));

    // Losing the focus switches the music off: nothing may start.
    device->minimizeWindow();
    EXPECT_FALSE(music.play("theme"));
    // Regaining it takes the player's music option back.
    device->restoreWindow();
    EXPECT_TRUE(music.play("theme"));

    config().setBool(ConfigKey::options_music, false);
    device->minimizeWindow();
    device->restoreWindow();
    EXPECT_FALSE(music.play("theme"));
    installSoundFactory(nullptr);
}

TEST_F(DesktopWindowless, WithoutAWindowTheModeIsWindowed) {
    EXPECT_TRUE(device->hasFullscreenSupport());
    EXPECT_FALSE(device->isFullscreen());
    device->toggleFullscreen();
    EXPECT_FALSE(device->isFullscreen());
    EXPECT_TRUE(config().getBool(ConfigKey::Windowed));
}

// --- Under a display ---

// The calls of Xlib this test makes, from the library the window already
// loaded: the test binary itself does not link it.
struct Xlib {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    decltype(&XOpenDisplay) openDisplay = symbol<decltype(&XOpenDisplay)>("XOpenDisplay");
    decltype(&XCloseDisplay) closeDisplay = symbol<decltype(&XCloseDisplay)>("XCloseDisplay");
    decltype(&XDefaultRootWindow) rootWindow = symbol<decltype(&XDefaultRootWindow)>("XDefaultRootWindow");
    decltype(&XSelectInput) selectInput = symbol<decltype(&XSelectInput)>("XSelectInput");
    decltype(&XInternAtom) internAtom = symbol<decltype(&XInternAtom)>("XInternAtom");
    decltype(&XPending) pending = symbol<decltype(&XPending)>("XPending");
    decltype(&XNextEvent) nextEvent = symbol<decltype(&XNextEvent)>("XNextEvent");
    decltype(&XUnmapWindow) unmapWindow = symbol<decltype(&XUnmapWindow)>("XUnmapWindow");
    decltype(&XFlush) flush = symbol<decltype(&XFlush)>("XFlush");

    ~Xlib() {
        if (library) dlclose(library);
    }
    bool ready() const {
        return openDisplay && closeDisplay && rootWindow && selectInput && internAtom && pending && nextEvent &&
               unmapWindow && flush;
    }
    template <class F>
    F symbol(const char* name) {
        return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    }
};

// The little a window manager does for a client that asks to be iconified:
// it hears the request on the root window and unmaps the client. It also
// counts the client's maps and unmaps.
class IconifyingManager {
public:
    explicit IconifyingManager(Xlib& x) : m_x(x) {
        m_display = x.ready() ? x.openDisplay(nullptr) : nullptr;
        if (!m_display) return;
        m_changeState = x.internAtom(m_display, "WM_CHANGE_STATE", False);
        x.selectInput(m_display, x.rootWindow(m_display), SubstructureNotifyMask);
        x.flush(m_display);
    }
    ~IconifyingManager() {
        if (m_display) m_x.closeDisplay(m_display);
    }
    bool ready() const { return m_display != nullptr; }

    // Handles what has arrived; returns at once when nothing has.
    void pump() {
        while (m_x.pending(m_display) > 0) {
            XEvent event{};
            m_x.nextEvent(m_display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == m_changeState &&
                event.xclient.data.l[0] == IconicState) {
                ++iconifyRequests;
                iconified = event.xclient.window;
                m_x.unmapWindow(m_display, event.xclient.window);
                m_x.flush(m_display);
            } else if (event.type == MapNotify) {
                ++maps;
            } else if (event.type == UnmapNotify) {
                ++unmaps;
            }
        }
    }

    std::atomic<int> iconifyRequests{0};
    std::atomic<unsigned long> iconified{0};
    std::atomic<int> maps{0};
    std::atomic<int> unmaps{0};

private:
    Xlib& m_x;
    Display* m_display = nullptr;
    Atom m_changeState = 0;
};

// What the kit told the application, kept apart from it: the window deletes
// the application when its loop ends.
struct FocusLog {
    std::mutex lock;
    std::vector<std::string> focus;
    std::atomic<int> updates{0};

    void add(const std::string& what) {
        std::lock_guard<std::mutex> guard(lock);
        focus.push_back(what);
    }
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> guard(lock);
        return focus;
    }
};

class FocusRecorder : public ofBaseApp, public ofFocusListener {
public:
    explicit FocusRecorder(FocusLog& log) : m_log(log) {}
    std::function<void()> onUpdate;

    void update() override {
        ++m_log.updates;
        if (onUpdate) onUpdate();
    }
    void focusLost() override { m_log.add("focusLost"); }
    void focusGained() override { m_log.add("focusGained"); }

private:
    FocusLog& m_log;
};

std::string registryValue(const std::string& path, const std::string& name) {
    std::string value = "(none)";
    CRegistry(path).getString(name, value);
    return value;
}

WinDevice* s_device = nullptr;

// Polls from freeglut's timer, which runs while the window is hidden and the
// application gets no updates: once the kit has seen the focus go, restore.
void restoreOnceHidden(int) {
    if (!ofAppGlutWindow::hasFocus()) {
        s_device->restoreWindow();
        return;
    }
    glutTimerFunc(20, restoreOnceHidden, 0);
}

TEST(WinDeviceWindow, TitleFullscreenLoginAndMinimiseActOnTheRealWindow) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no Xvfb of the test's own";
        TemporaryFolder folder("device_window");
        setenv("HOME", (folder.path() + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder.path() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder.path() + "/share").c_str(), 1);
        unsetenv("PK_DATA_HOME");
        const std::string dataFolder = folder.path() + "/share/PellixKavrin";
        std::filesystem::create_directories(dataFolder);
        const std::string registryFile = folder.path() + "/registry.cfg";

        Xlib x;
        IconifyingManager manager(x);
        ASSERT_TRUE(manager.ready()) << "cannot watch the display";

        ofAppGlutWindow window;
        ofResetGraphicsState();
        ofSetupOpenGL(&window, 640, 480, OF_WINDOW);
        // The shell makes the device once the window exists.
        installDevice(std::make_unique<WinDevice>());
        auto* device = static_cast<WinDevice*>(getDevice());
        s_device = device;
        auto application = std::make_unique<Application>();
        setApplication(application.get());
        application->setResourceFolder(PK_DATA_DIR);
        application->setDataFolder(dataFolder);
        application->initConfig();
        Win32ExternalCfg registry(registryFile);
        Config& config = *application->getConfig();
        config.setExternal(&registry);

        SocialJournal journal;
        struct Seen {
            bool fullscreenBefore = true, fullscreenAfter = false, fullscreenBack = true;
            std::string windowedAfter, windowedBack;
            bool settingAfter = true, settingBack = false;
            ofPoint screen, fullSize, windowSize;
            int iconifiesAfterLogin = -1;
        } seen;
        std::string title;
        std::atomic<bool> quit{false};

        FocusLog focusLog;
        auto app = std::make_unique<FocusRecorder>(focusLog);
        int step = 0;
        app->onUpdate = [&]() {
            ofAppBaseWindow* w = ofGetWindowPtr();
            if (w->getFrameNum() == 0 || quit) return;
            ++step;
            if (step == 5) {
                seen.fullscreenBefore = device->isFullscreen();
                seen.screen = w->getScreenSize();
                device->toggleFullscreen();
                seen.fullscreenAfter = device->isFullscreen();
                seen.settingAfter = config.getBool(ConfigKey::Windowed);
                seen.windowedAfter = registryValue(registryFile, "Windowed");
            } else if (step == 15) {
                seen.fullSize = w->getWindowSize();
                device->toggleFullscreen();
                seen.fullscreenBack = device->isFullscreen();
                seen.settingBack = config.getBool(ConfigKey::Windowed);
                seen.windowedBack = registryValue(registryFile, "Windowed");
            } else if (step == 25) {
                seen.windowSize = w->getWindowSize();
                auto handler = std::make_unique<ScriptedSocialHandler>("login", journal);
                SocialHandler* login = handler.get();
                SocialRequestQueue::instance()->push(std::move(handler));
                device->loginSocialNetwork(login);
            } else if (step == 35) {
                seen.iconifiesAfterLogin = manager.iconifyRequests;
                device->minimizeWindow();
                glutTimerFunc(20, restoreOnceHidden, 0);
            } else if (step > 35 && focusLog.seen().size() >= 3) {
                quit = true;
                ofExitMainLoop();
            }
        };
        std::thread driver([&]() {
            if (!waitFor([&] { return focusLog.updates >= 3; })) return;
            title = searchWindow("--name '^PellixKavrin$'");
            waitFor([&] {
                manager.pump();
                return quit.load();
            }, 15000);
            if (!quit) {
                quit = true;
                ofExitMainLoop();  // cannot hang the suite; checks below fail
            }
        });
        ofRunApp(std::move(app));
        driver.join();
        config.setExternal(nullptr);
        setApplication(nullptr);
        application.reset();
        installDevice(nullptr);

        EXPECT_FALSE(title.empty()) << "no window titled PellixKavrin";
        EXPECT_FALSE(seen.fullscreenBefore);
        EXPECT_TRUE(seen.fullscreenAfter);
        EXPECT_FALSE(seen.settingAfter);
        EXPECT_EQ(seen.windowedAfter, "0");
        EXPECT_EQ(seen.fullSize.x, seen.screen.x);
        EXPECT_EQ(seen.fullSize.y, seen.screen.y);
        EXPECT_FALSE(seen.fullscreenBack);
        EXPECT_TRUE(seen.settingBack);
        EXPECT_EQ(seen.windowedBack, "1");
        EXPECT_EQ(seen.windowSize.x, 640);
        EXPECT_EQ(seen.windowSize.y, 480);

        EXPECT_EQ(journal.entries(), (std::vector<std::string>{"execute login", "disconnect login", "deleted login"}));
        EXPECT_EQ(seen.iconifiesAfterLogin, 0) << "the login must leave the window alone";
        EXPECT_EQ(manager.iconifyRequests.load(), 1);
        EXPECT_EQ(std::to_string(manager.iconified.load()), title);
        EXPECT_EQ(focusLog.seen(), (std::vector<std::string>{"focusGained", "focusLost", "focusGained"}));
        EXPECT_GE(manager.unmaps.load(), 1);
        EXPECT_GE(manager.maps.load(), 2);  // shown first, then again by the restore
    });
}

}  // namespace

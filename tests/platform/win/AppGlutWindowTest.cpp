// The start-up decisions of the entry (window size, fullscreen) and the
// window's mode changes kept in the registry file, without opening a window.

#include "platform/win/AppGlutWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/EventManager.h"
#include "platform/win/CRegistry.h"
#include "platform/win/Win32ExternalCfg.h"
#include "platform/win/WinPMApp.h"

namespace {

// Counts every event delivered to it, so the test can check that each mode change is announced
// exactly once.
class CountingListener : public EventListener {
public:
    int heard = 0;
    bool onEvent(Event*) override {
        ++heard;
        return false;
    }
};

}  // namespace

TEST(ChooseWindowSize, TakesTheNearerDesignAndShrinksOnSmallScreens) {
    struct Case {
        int screenWidth, screenHeight;
        int width, height;
    };
    // The expected sizes follow from the cases. 1280x1024 (1.25) is nearer 4:3 than 16:9, so it
    // gets 1024x768. 1024x600 is smaller than 1366x768, so the width becomes 0.9*1024=921.6 and
    // the height 921.6*768/1366≈518. For 1600x700 the height limits: 0.9*700=630, and
    // 630*16/9=1120.
    const Case cases[] = {
        {1920, 1080, 1366, 768},  // 16:9
        {1280, 1024, 1024, 768},  // 5:4
        {1024, 768, 1024, 768},   // 4:3
        {1680, 1050, 1366, 768},  // 16:10 is nearer 16:9
        {1366, 768, 1366, 768},
        {1024, 600, 921, 518},    // wide but too small: 0.9 of the width at 1366:768
        {800, 600, 720, 540},     // 4:3 and too small
        {1600, 700, 1120, 630},   // too low: 0.9 of the height, never taller than the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
        float width = 0.0f, height = 0.0f;
        chooseWindowSize(width, height, c.screenWidth, c.screenHeight);
        // The float results are truncated before comparing, so 921.6 counts as 921.
        EXPECT_EQ(static_cast<int>(width), c.width);
        EXPECT_EQ(static_cast<int>(height), c.height);
    }
}

TEST(AppGlutWindow, KeepsTheWindowModeInTheRegistryAndAnnouncesEachChangeOnce) {
    char pattern[] = "/tmp/pk-appwindow-XXXXXX";
    // A fresh folder under XDG_CONFIG_HOME keeps the registry file this test writes apart from the
    // user's settings.
    const std::string folder = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    Win32ExternalCfg& installed = *Win32ExternalCfg::instance();

    EXPECT_TRUE(isFullscreenFromConfig(installed)) << "no value: full screen";
    // "0" reads as full screen, and both "1" and "2" read as windowed.
    for (const auto& value : {std::pair<const char*, bool>{"0", true}, {"1", false}, {"2", false}}) {
        installed.setString("Windowed", value.first);
        EXPECT_EQ(isFullscreenFromConfig(installed), value.second) << value.first;
    }

    CountingListener listener;
    EventManager::instance()->addListener(e_change_window_mode, &listener);
    AppGlutWindow window;
    window.setFullscreen(false);  // the window mode already
    EXPECT_EQ(listener.heard, 0);
    // An actual change raises one event and stores "0" for full screen.
    window.setFullscreen(true);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(installed.getString("Windowed"), "0");
    window.toggleFullscreen();
    EXPECT_EQ(listener.heard, 2);
    EXPECT_EQ(installed.getString("Windowed"), "1");
    EventManager::instance()->removeListener(&listener);
    // Only the folder is removed here. XDG_CONFIG_HOME stays set for later tests.
    std::system(("rm -rf '" + folder + "'").c_str());
}

TEST(WinPMApp, TheWheelStepIsTheSameSizeInDesignUnitsBothWays) {
    struct Case {
        int step;
        float viewScale, contentScale, expected;
    };
    const Case cases[] = {
        {64, 1.0f, 1.0f, 64.0f},  {-64, 1.0f, 1.0f, -64.0f}, {64, 0.5f, 1.0f, 128.0f},
        {-64, 0.5f, 2.0f, -64.0f}, {64, 1.3333f, 1.0f, 48.0012f},
    };
    // The expected value is step/(viewScale*contentScale). For example, 64/(0.5*1)=128,
    // -64/(0.5*2)=-64 and 64/1.3333≈48.0012.
    for (const Case& c : cases)
        EXPECT_NEAR(WinPMApp::wheelStepInDesignUnits(c.step, c.viewScale, c.contentScale), c.expected, 0.01f);
}

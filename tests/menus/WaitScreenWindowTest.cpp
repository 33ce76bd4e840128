// A purchase wait screen over a plain screen with one button, in a real
// 1366x768 window under a private Xvfb on a white background: the backdrop
// darkens the letterbox bars as well as the design, the waiting picture's
// dots are drawn over it, and an xdotool click on the button below reaches
// nothing. The frame is kept as wait_screen_window.ppm in the build folder.

#include "menus/WaitScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/WindowHarness.h"
#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "menus/BuyInAppWaitScreen.h"
#include "ui/Layout.h"
#include "ui/LayoutEnvironment.h"
#include "ui/LayoutManager.h"
#include "ui/TreeWindowApp.h"
#include "ui/YButton.h"
#include "utils/ShellOutput.h"

namespace {

class Clicks : public YButtonDelegate {
public:
    void buttonClicked(YButton* button) override { clicked.push_back(button->getName()); }
    std::vector<std::string> clicked;
};

// What the backdrop leaves of a colour channel: the picture is black at
// alpha 128, drawn at 0.7.
int underBackdrop(int channel) {
    const double alpha = shippedTexel(WaitScreen::kBackdropPicture, 0, 0)[3] / 255.0 * 0.7;
    return static_cast<int>(channel * (1.0 - alpha) + 0.5);
}

TEST(WaitScreenWindow, CoversTheBarsAndTheDesignAndTakesTheClick) {
    REQUIRE_DISPLAY();
    if (shellOutput("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    inChildProcess([&]() {
        PrivateDisplay display;
        ASSERT_TRUE(display.use()) << "no private Xvfb";
        LayoutEnvironment environment(PK_DATA_DIR, "1024x768");
        TreeServices& host = environment.services;
        host.loadLayouts();
        host.layouts->registerLayout("Layout", "Plain", "");
        host.switcher.switchNow("Plain");
        Layout* screen = host.layouts->getLayout("Plain");
        ASSERT_NE(screen, nullptr);
        screen->setFrame(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        Clicks clicks;
        auto* play = new YButton("play");
        play->setOwned(true);
        play->setFrame(ofRectangle(412.0f, 330.0f, 200.0f, 64.0f));
        play->setDelegate(&clicks);
        screen->addChild(play, 100, true);

        const std::string title = uniqueTitle("wait_screen");
        Session session;
        auto app = std::make_unique<TreeApp>(*screen, session, title);
        app->onSetup = [&] {
            ofBackground(255, 255, 255);
            play->setTexture(environment.images().acquireImage("interface/button.png"));
            showWaitScreen(std::make_unique<BuyInAppWaitScreen>());
        };
        app->onExit = [&] {
            currentWaitScreen.reset();
            play->clearTexture();
            environment.images().releaseImage("interface/button.png");
        };
        std::thread driver([&]() {
            const std::string id = drawnWindowId(session.draws, session.quit, title);
            if (id.empty()) return;
            // The button's centre: (512, 362) in the design.
            shellOutput("xdotool mousemove --window " + id + " 683 362 sleep 0.2 click 1");
            waitFor([&] { return session.released.load(); });
            const int seen = session.draws;
            waitFor([&] { return session.draws >= seen + 5; });
            session.quit = true;
        });
        runInWindow(std::move(app));
        driver.join();

        ASSERT_EQ(session.width, 1366);
        ASSERT_FALSE(session.shot.empty()) << "the session ended early";
        writePpm(std::string(PK_BINARY_DIR) + "/wait_screen_window.ppm", session.shot, session.width,
                 session.height);
        EXPECT_TRUE(session.released) << "the click reached the window";
        EXPECT_TRUE(clicks.clicked.empty()) << "the button below the wait screen was clicked";

        const int white = underBackdrop(255);
        for (int x : {2, 100, 1280, 1363}) {
            const Rgb bar = pixelAt(session.shot, session.width, session.height, x, 384);
            EXPECT_NEAR(bar.r, white, 4) << "letterbox bar at " << x;
            EXPECT_NEAR(bar.b, white, 4) << "letterbox bar at " << x;
        }
        expectDesignPixel(session, 100, 100, {white, white, white}, "the design's background", 4);
        const std::vector<int> face = shippedTexel("interface/button.png", 18, 15);
        expectDesignPixel(session, 412 + 18, 330 + 15,
                          {underBackdrop(face[0]), underBackdrop(face[1]), underBackdrop(face[2])},
                          "the button below the backdrop", 4);
        // An opaque dot of the 96x96 picture, centred in the design.
        const std::vector<int> dot = shippedTexel(WaitScreen::kSpinnerPicture, 31, 18);
        ASSERT_EQ(dot[3], 255);
        expectDesignPixel(session, 512 - 48 + 31, 384 - 48 + 18, dot, "a dot of the waiting picture", 4);

        screen->leave();
        host.layouts->releaseLayout("Plain");
        host.switcher.reset();
    });
}

}  // namespace
